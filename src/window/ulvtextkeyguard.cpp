#include "ulvtextkeyguard.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool ULVTextKeyGuard::isTyping(const QWidget *focus)
{
    if (!focus)
        return false;
    // an open editor sits on the viewport of its item view
    for (const QWidget *w = focus; w; w = w->parentWidget()) {
        const auto *view = qobject_cast<const QAbstractItemView *>(w->parentWidget());
        if (view && w == view->viewport())
            return w != focus;
    }
    if (const auto *line = qobject_cast<const QLineEdit *>(focus))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(focus))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(focus))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox *>(focus) != nullptr;
}

bool ULVTextKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut override that is accepted makes the toolkit deliver the key
    // as a plain key press to the focus widget instead of running the shortcut.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool plain = (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier;
        if (tab && plain && isTyping(QApplication::focusWidget())) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_ulvtextkeyguard.cpp"
