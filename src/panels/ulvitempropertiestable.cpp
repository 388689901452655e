#include "ulvitempropertiestable.h"

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"

#include <QMap>

void ULVItemPropertiesTable::fillTable()
{
    const ULVItem *item = document() ? document()->currentItem() : nullptr;
    if (!item) {
        clearRows();
        return;
    }
    // the shape follows the drawing tool that made the area
    fillRows(item, item->attributes(), ULV::ATTR_SHAPE);
}

// Values are stored as typed; a coords text that does not fit the shape is
// put back by the canvas when it refreshes.
void ULVItemPropertiesTable::writeBack()
{
    ULVModel *model = document();
    if (!model)
        return;

    if (ULVItem *item = model->currentItem()) {
        item->clearAttributes();
        for (int row = 0; row < rowCount(); ++row) {
            QString name;
            QString value;
            if (rowCells(row, &name, &value))
                item->setAttribute(name, value);
        }
    }
    model->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
}

#include "moc_ulvitempropertiestable.cpp"
