#ifndef ULVMODEL_H
#define ULVMODEL_H

#include <QObject>

// One open map document. (Frame only: the document core fills it in.)
class ULVModel : public QObject
{
    Q_OBJECT
public:
    ULVModel() = default;

Q_SIGNALS:
    void changed();
};

#endif // ULVMODEL_H
