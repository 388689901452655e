#ifndef ULVIMGPROPERTIESTABLE_H
#define ULVIMGPROPERTIESTABLE_H

#include "ulvpropertiestable.h"

// The attributes of the document's <img> element.
class ULVImgPropertiesTable : public ULVPropertiesTable
{
    Q_OBJECT
public:
    ULVImgPropertiesTable() = default;

    void writeBack() override;
    void fillTable() override;
};

#endif // ULVIMGPROPERTIESTABLE_H
