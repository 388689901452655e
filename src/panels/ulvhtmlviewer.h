#ifndef ULVHTMLVIEWER_H
#define ULVHTMLVIEWER_H

#include <QPlainTextEdit>

// Read-only view of the current document's map code. (Frame only.)
class ULVHTMLViewer : public QPlainTextEdit
{
    Q_OBJECT
public:
    ULVHTMLViewer();
};

#endif // ULVHTMLVIEWER_H
