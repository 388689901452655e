// The main window's edit, view and tool commands, the language choice and help.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvbusycursor.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvproperties.h"
#include "ulvscene.h"
#include "ulvsettings.h"

#include <QAction>
#include <QMenu>
#include <QUrl>

// The caller must have checked that there is a model and that the position lies within its items.
// The selection is recorded as a change, which is how the views hear of it.
void ULVControler::selectItemAt(int position)
{
    model->setCurrentItem(model->items().at(position));
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
}

void ULVControler::selectNextItem()
{
    if (!model || model->items().isEmpty())
        return;
    const QVector<ULVItem *> items = model->items();
    const int current = items.indexOf(model->currentItem());
    // Wraps around: with three items, 0 goes to 1 and 2 goes back to 0. With nothing selected the
    // index is -1 and the first item is taken.
    selectItemAt(current < 0 || current == items.size() - 1 ? 0 : current + 1);
}

void ULVControler::selectPreviousItem()
{
    if (!model || model->items().isEmpty())
        return;
    const QVector<ULVItem *> items = model->items();
    const int current = model->currentItem() ? items.indexOf(model->currentItem()) : -1;
    // The mirror of selectNextItem: with three items, 2 goes to 1 and 0 goes to 2. No selection
    // (-1) also leads to the last item.
    selectItemAt(current <= 0 ? int(items.size()) - 1 : current - 1);
}

void ULVControler::copyCurrentItem()
{
    if (!model || !model->currentItem())
        return;
    // A copy owned by the window, so changing or deleting the original leaves the clipboard as it
    // was. A second copy replaces the first.
    clipboardItem = std::make_unique<ULVItem>(*model->currentItem());
    pasteAction->setEnabled(true);
}

void ULVControler::cutCurrentItem()
{
    pasteAction->setEnabled(true);
    copyCurrentItem();
    deleteCurrentItem();
}

void ULVControler::pasteCurrentItem()
{
    if (!model || !clipboardItem)
        return;
    // A fresh copy is made at each paste, so the clipboard keeps its own and can be pasted again.
    model->addItem(new ULVItem(*clipboardItem)); // the document owns its areas
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
}

void ULVControler::deleteCurrentItem()
{
    if (!model || !model->currentItem())
        return;
    // The item must not be used after this call. The properties table is emptied below so that it
    // does not go on showing the removed area.
    model->removeItem(model->currentItem());
    model->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    itemProperties->clearTable();
}

void ULVControler::undo()
{
    if (!model || !model->canUndo())
        return;
    // The cursor stays busy until the method returns, so it covers the refresh in setModel as well
    // as the undo itself.
    const ULVBusyCursor busy;
    model->undo();
    // setModel refreshes every view; the detail tells the canvas to reload
    model->setChangeDetail(ULV::UndoChange);
    setModel(model);
}

void ULVControler::redo()
{
    if (!model || !model->canRedo())
        return;
    const ULVBusyCursor busy;
    model->redo();
    // setModel refreshes every view; the detail tells the canvas to reload
    model->setChangeDetail(ULV::RedoChange);
    setModel(model);
}

// Does not check the model: the zoom commands that call it do so first. Recording the change
// follows the new value, so whoever reacts to it reads the zoom just set.
void ULVControler::setZoom(double percent)
{
    model->setZoom(percent);
    model->recordChange(ULV::FromCommand, ULV::ZoomChange);
}

void ULVControler::zoomIn()
{
    if (!model)
        return;
    const QVector<double> levels = zoomLevels();
    const int position = int(levels.indexOf(model->zoom()));
    // Stops the step at the largest level: with three levels, position 2 asks for 3 and gets 2.
    const int last = int(levels.size()) - 1;
    // a zoom outside the levels starts again from the smallest
    setZoom(position < 0 ? levels.first() : levels.at(qMin(position + 1, last)));
}

void ULVControler::zoomOut()
{
    if (!model)
        return;
    const QVector<double> levels = zoomLevels();
    const int position = int(levels.indexOf(model->zoom()));
    // a zoom outside the levels, or the smallest, stays
    setZoom(position <= 0 ? model->zoom() : levels.at(position - 1));
}

void ULVControler::zoomNormal()
{
    if (model)
        setZoom(100.0);
}

void ULVControler::wheelZoom(int delta)
{
    if (!model)
        return;
    if (delta > 0)
        zoomOut();
    else if (delta < 0)
        zoomIn();
    else
        setZoom(model->zoom());
}

void ULVControler::updateAliasing()
{
    if (!model)
        return;
    model->setAntialiasing(aliasingAction->isChecked());
    model->recordChange(ULV::FromCommand, ULV::AliasingChange);
}

void ULVControler::updateColor()
{
    if (!model)
        return;
    ULVItem *item = model->currentItem();
    // With an area selected the dialog starts from that area's colour and changes it alone;
    // otherwise it works on the document's own colour.
    const QColor chosen = m_dialogs.color(item ? item->color() : model->color());
    // a cancelled dialog gives an invalid colour: nothing changes, nothing is recorded
    if (!chosen.isValid())
        return;
    if (item)
        item->setColor(chosen);
    else
        model->setColor(chosen);
    model->recordChange(ULV::FromCommand, ULV::ColorChange);
}

void ULVControler::updateTool()
{
    if (!model)
        return;
    // The position in this list is the number stored as the tool, from 0 for selAction to 5 for
    // traceAction. Reordering it would make the same numbers mean other tools, so a new one
    // belongs at the end.
    const QList<QAction *> tools = {selAction, rectAction, circleAction, polygonAction, freeHandAction, traceAction};
    for (int i = 0; i < tools.size(); ++i) {
        if (tools.at(i)->isChecked()) {
            model->setTool(i);
            break;
        }
    }
    model->recordChange(ULV::FromCommand, ULV::ToolChange);
}

void ULVControler::updateSmoothing(QAction *action)
{
    if (!model)
        return;
    // The position in the menu is the stored value, so a separator or a new entry placed above the
    // others would shift their meaning.
    model->setSmoothing(int(smoothingMenu->actions().indexOf(action)));
    model->recordChange(ULV::FromCommand, ULV::SmoothingChange);
}

void ULVControler::goToWebSite()
{
    m_dialogs.openUrl(QUrl(ULV::WEB_SITE));
}

void ULVControler::updateLang(QAction *action)
{
    // Each notice is written in the language just chosen and never translated.
    if (action == flagFrAction) {
        // Only the choice is stored here; the interface is not retranslated, hence the notice
        // about restarting.
        openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("fr"));
        m_dialogs.information(this, ULV::TITLE,
                              QStringLiteral("Vous devez redémarrer l'application pour appliquer les changements"));
    } else if (action == flagEnAction) {
        openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("en"));
        m_dialogs.information(this, ULV::TITLE,
                              QStringLiteral("You must restart the application to apply the changes"));
    }
}

void ULVControler::showHelp()
{
    // The page is picked by language: if interfaceLanguage gives "fr", the file is fr.html in the
    // documentation folder. A language added to the interface needs a page of that name.
    const QString path = resourcePath(ULV::DOCS_DIR) + QLatin1Char('/') + interfaceLanguage()
        + QStringLiteral(".html");
    m_dialogs.openUrl(QUrl::fromLocalFile(path));
}
