#ifndef ULVPROPERTIES_H
#define ULVPROPERTIES_H

#include <QWidget>

// Attribute table of the image (kind 0) or of the current area (kind 1).
// (Frame only.)
class ULVProperties : public QWidget
{
    Q_OBJECT
public:
    explicit ULVProperties(int kind);

private:
    int m_kind = 0;
};

#endif // ULVPROPERTIES_H
