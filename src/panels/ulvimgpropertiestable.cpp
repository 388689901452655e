#include "ulvimgpropertiestable.h"

#include "ulv.h"
#include "ulvmodel.h"

#include <QMap>
#include <QRegularExpression>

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

    static const QRegularExpression leadingBlanks(QStringLiteral("^\\s*"));
    model->clearImageAttributes();
    for (int row = 0; row < rowCount(); ++row) {
        QString name;
        QString value;
        if (!rowCells(row, &name, &value))
            continue;
        if (name == ULV::ATTR_USEMAP) {
            value.remove(leadingBlanks);
            if (!value.startsWith(QLatin1Char('#')))
                value.prepend(QLatin1Char('#'));
        }
        model->setImageAttribute(name, value);
    }
    model->recordChange(ULV::FromImageProperties, ULV::GeneralChange);
}
