#ifndef ULVDIALOGS_H
#define ULVDIALOGS_H

#include <QColor>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

// Everything through which the program asks the user something, tells them
// something or hands something to the desktop. The main window owns one and
// hands it down to the canvas, the property editors and the export dialog;
// they call these members instead of the toolkit's static dialogs, so that a
// test can answer in the user's place everywhere at once.
struct ULVDialogs
{
    enum UnsavedAnswer { Save, Cancel, Discard };

    // open-file and save-file dialogs: parent, title, start directory, filter;
    // an empty result means cancelled
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> openFileName;
    std::function<QString(QWidget *, const QString &, const QString &, const QString &)> saveFileName;
    // the unsaved-changes question: parent, title, text
    std::function<UnsavedAnswer(QWidget *, const QString &, const QString &)> askUnsaved;
    // message boxes with a single OK button: parent, title, text
    std::function<void(QWidget *, const QString &, const QString &)> warning;
    std::function<void(QWidget *, const QString &, const QString &)> critical;
    std::function<void(QWidget *, const QString &, const QString &)> information;
    // a yes/no question: parent, title, text; true for yes
    std::function<bool(QWidget *, const QString &, const QString &)> question;
    // a whole number: parent, title, label, value, minimum, maximum, and ok
    // set to false when cancelled
    std::function<int(QWidget *, const QString &, const QString &, int, int, int, bool *)> integer;
    // the colour dialog: initial colour; an invalid colour means cancelled
    std::function<QColor(const QColor &)> color;
    // the desktop's URL opener
    std::function<bool(const QUrl &)> openUrl;

    // The toolkit's own dialogs and the desktop's URL opener.
    static ULVDialogs standard();
    // One shared standard() for a part that nobody handed a seam to (a panel
    // or the canvas used on its own).
    static const ULVDialogs &shared();
};

#endif // ULVDIALOGS_H
