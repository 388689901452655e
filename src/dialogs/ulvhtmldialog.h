#ifndef ULVHTMLDIALOG_H
#define ULVHTMLDIALOG_H

#include <QDialog>

// The HTML page export dialog. (Frame only.)
class ULVHTMLDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ULVHTMLDialog(QWidget *parent);
};

#endif // ULVHTMLDIALOG_H
