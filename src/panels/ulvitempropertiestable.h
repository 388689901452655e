#ifndef ULVITEMPROPERTIESTABLE_H
#define ULVITEMPROPERTIESTABLE_H

#include "ulvpropertiestable.h"

// The attributes of the document's current area; empty without one.
class ULVItemPropertiesTable : public ULVPropertiesTable
{
    Q_OBJECT
public:
    ULVItemPropertiesTable() = default;

    void writeBack() override;
    void fillTable() override;
};

#endif // ULVITEMPROPERTIESTABLE_H
