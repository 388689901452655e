#ifndef ULVTEXTKEYGUARD_H
#define ULVTEXTKEYGUARD_H

#include <QObject>

class QWidget;

// Keeps Tab and Shift+Tab for the widget the user is typing in. The window's
// "Item suivant" and "Item précédent" take Tab and Shift+Tab as shortcuts;
// while a text field or a cell editor has the keyboard focus they stand aside,
// so the typed value is committed and the focus moves as the toolkit moves it.
// Elsewhere (the canvas, a list, a table that is not editing) Tab still steps
// through the areas.
//
// Installed on the application object, because a floating dock is a window of
// its own and the window would never see its keys.
class ULVTextKeyGuard : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the focus widget is a text field that takes typing, or the
    // editor of an item view's cell (or a widget inside one).
    static bool isTyping(const QWidget *focus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // ULVTEXTKEYGUARD_H
