#include "ulvhtmldialog.h"

ULVHTMLDialog::ULVHTMLDialog(QWidget *parent)
    : QDialog(parent)
{
}
