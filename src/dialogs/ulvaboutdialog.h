#ifndef ULVABOUTDIALOG_H
#define ULVABOUTDIALOG_H

#include <QDialog>

// The About box: the large icon, the title with its version, the Qt version
// the program runs on, the author and the project's web site. Everything is
// built once by the constructor; "Fermer" and the close button only hide it.
class ULVAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ULVAboutDialog(QWidget *parent);
    ~ULVAboutDialog() override;
};

#endif // ULVABOUTDIALOG_H
