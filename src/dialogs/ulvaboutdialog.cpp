#include "ulvaboutdialog.h"

ULVAboutDialog::ULVAboutDialog(QWidget *parent)
    : QDialog(parent)
{
}
