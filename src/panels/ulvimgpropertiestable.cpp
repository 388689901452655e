#include "ulvimgpropertiestable.h"

#include "ulv.h"
#include "ulvaddresses.h"
#include "ulvmodel.h"

#include <QMap>

void ULVImgPropertiesTable::fillTable()
{
    if (!document()) {
        clearRows();
        return;
    }
    fillRows(document(), document()->imageAttributes());
}

// usemap always refers to a map: leading blanks go and a '#' is put in front
// when missing (an emptied value becomes "#"). A src row reloads the image.
void ULVImgPropertiesTable::writeBack()
{
    ULVModel *model = document();
    if (!model)
        return;

    model->clearImageAttributes();
    for (int row = 0; row < rowCount(); ++row) {
        QString name;
        QString value;
        if (!rowCells(row, &name, &value))
            continue;
        if (name == ULV::ATTR_USEMAP)
            value = normalisedUsemap(value);
        model->setImageAttribute(name, value);
    }
    model->recordChange(ULV::FromImageProperties, ULV::GeneralChange);
}

#include "moc_ulvimgpropertiestable.cpp"
