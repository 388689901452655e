#ifndef ULVABOUTDIALOG_H
#define ULVABOUTDIALOG_H

#include <QDialog>

// The About dialog. (Frame only.)
class ULVAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ULVAboutDialog(QWidget *parent);
};

#endif // ULVABOUTDIALOG_H
