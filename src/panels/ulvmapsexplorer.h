#ifndef ULVMAPSEXPLORER_H
#define ULVMAPSEXPLORER_H

#include <QListView>

class ULVModel;

// List of the open documents; owns them. (Frame only.)
class ULVMapsExplorer : public QListView
{
    Q_OBJECT
public:
    ULVMapsExplorer();

Q_SIGNALS:
    void modelChanged(ULVModel *model);
};

#endif // ULVMAPSEXPLORER_H
