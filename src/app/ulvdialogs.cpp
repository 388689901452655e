/*
 * Fills a table of callable members with Qt's ready-made dialogs and the desktop's URL opener.
 * standard() returns a fresh table by value, in which a caller may replace single members;
 * shared() keeps one const table for the whole process. The lambdas capture nothing, so a copied
 * table behaves like its original.
 */
#include "ulvdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

ULVDialogs ULVDialogs::standard()
{
    ULVDialogs d;
    d.openFileName = [](QWidget *parent, const QString &title, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, title, dir, filter);
    };
    d.saveFileName = [](QWidget *parent, const QString &title, const QString &dir, const QString &filter) {
        return QFileDialog::getSaveFileName(parent, title, dir, filter);
    };
    d.askUnsaved = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
        // A lambda in this plain struct has no tr(), so the button texts name their translation
        // context themselves; changing "ULVControler" would lose their translations.
        QPushButton *save = box.addButton(QCoreApplication::translate("ULVControler", "Enregistrer"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(QCoreApplication::translate("ULVControler", "Annuler"), QMessageBox::RejectRole);
        QPushButton *discard = box.addButton(QCoreApplication::translate("ULVControler", "Fermer"), QMessageBox::DestructiveRole);
        box.setDefaultButton(save);
        // Pressing Escape or closing the window counts as a click on this button, so dismissing
        // the box yields Cancel, not Discard.
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return Save;
        if (box.clickedButton() == discard)
            return Discard;
        return Cancel;
    };
    d.warning = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    d.critical = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    };
    d.information = [](QWidget *parent, const QString &title, const QString &text) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    };
    d.question = [](QWidget *parent, const QString &title, const QString &text) {
        // Yes is preselected; any other way out of the box gives false.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    // On cancel getInt returns the value passed in, so only ok tells cancelling from accepting.
    d.integer = [](QWidget *parent, const QString &title, const QString &label, int value, int min, int max,
                   bool *ok) { return QInputDialog::getInt(parent, title, label, value, min, max, 1, ok); };
    d.color = [](const QColor &initial) { return QColorDialog::getColor(initial); };
    d.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return d;
}

const ULVDialogs &ULVDialogs::shared()
{
    // Built on the first call; C++ runs this initialisation once even when threads race for it.
    static const ULVDialogs dialogs = standard();
    return dialogs;
}
