// The main window's areas list, checks dock, reorder commands and test mode.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvareaslist.h"
#include "ulvcheckspanel.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvstatusbar.h"
#include "ulvtestmode.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsView>
#include <QKeySequence>
#include <QMenu>
#include <QToolBar>

#include <algorithm>

// mapsDock, codeDock, the scene and the view must exist already: the new docks are tabbed onto the
// first two, and test mode is built on the others.
void ULVControler::createAreaViews()
{
    areasList = new ULVAreasList;
    areasList->setObjectName(QStringLiteral("areasList"));
    areasDock = new QDockWidget(tr("Zones"), this);
    areasDock->setObjectName(QStringLiteral("areasDock"));
    // The dock takes ownership of the list, which was made without a parent; the checks panel is
    // handed over in the same way.
    areasDock->setWidget(areasList);
    areasDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Beside the maps, where the eye already looks for "what is in this document".
    tabifyDockWidget(mapsDock, areasDock);
    // Raised again after the tabbing so that the maps are the tab in front; the code dock gets the
    // same treatment below.
    mapsDock->raise();

    checksPanel = new ULVChecksPanel;
    checksPanel->setObjectName(QStringLiteral("checksPanel"));
    checksDock = new QDockWidget(tr("Vérifications"), this);
    checksDock->setObjectName(QStringLiteral("checksDock"));
    checksDock->setWidget(checksPanel);
    checksDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea | Qt::LeftDockWidgetArea
                                | Qt::RightDockWidgetArea);
    tabifyDockWidget(codeDock, checksDock);
    codeDock->raise();

    testMode = new ULVTestMode(scene, view);
    // The parent sees to its deletion along with the window.
    testMode->setParent(this);
}

// Has to follow createAreaViews, whose docks, checks panel and test mode it uses, and the making
// of the Édition and view menus.
void ULVControler::createAreaActions()
{
    auto makeAction = [this](const QString &text, const QString &tip, const QKeySequence &shortcut,
                             const QString &name) {
        auto *action = new QAction(text, this);
        action->setStatusTip(tip);
        action->setShortcut(shortcut);
        action->setObjectName(name);
        // Disabled until updateAreaActions finds a model and, for the reorder commands, a current
        // area that can move.
        action->setEnabled(false);
        return action;
    };
    moveUpAction = makeAction(tr("Avancer la zone"), tr("Placer la zone avant la précédente dans l'ordre du navigateur"),
                              QKeySequence(QStringLiteral("Ctrl+Up")), QStringLiteral("moveUpAction"));
    moveDownAction = makeAction(tr("Reculer la zone"), tr("Placer la zone après la suivante dans l'ordre du navigateur"),
                                QKeySequence(QStringLiteral("Ctrl+Down")), QStringLiteral("moveDownAction"));
    moveTopAction = makeAction(tr("Zone en premier"), tr("Placer la zone en tête : elle l'emporte sur toutes les autres"),
                               QKeySequence(QStringLiteral("Ctrl+Home")), QStringLiteral("moveTopAction"));
    moveBottomAction = makeAction(tr("Zone en dernier"), tr("Placer la zone en fin : toutes les autres l'emportent sur elle"),
                                  QKeySequence(QStringLiteral("Ctrl+End")), QStringLiteral("moveBottomAction"));
    // In the Édition menu (which is also the canvas's context menu), after
    // the clipboard commands.
    const QList<QAction *> editActions = editMenu->actions();
    // The anchor is the action just above undoAction. At index 0, or at -1 when it is not in the
    // menu, there is none above, and undoAction itself is used.
    const qsizetype undoAt = editActions.indexOf(undoAction);
    QAction *before = undoAt > 0 ? editActions.at(undoAt - 1) : undoAction; // the separator above Annuler
    editMenu->insertActions(before, {moveUpAction, moveDownAction, moveTopAction, moveBottomAction});
    editMenu->insertSeparator(before);

    testModeAction = makeAction(tr("Mode test"), tr("Essayer la carte comme un visiteur : montre la zone qu'un clic activerait"),
                                QKeySequence(QStringLiteral("Ctrl+T")), QStringLiteral("testModeAction"));
    testModeAction->setCheckable(true);
    viewMenu->addSeparator();
    viewMenu->addAction(testModeAction);
    // Found by object name, so renaming the toolbar elsewhere would quietly leave the button out.
    if (auto *viewToolBar = findChild<QToolBar *>(QStringLiteral("viewMenuToolBar")))
        viewToolBar->addAction(testModeAction);
    // A search without a name returns the first submenu found, so this depends on which submenus
    // viewMenu has when it runs. createGridActions adds one as well, so the order of these calls
    // matters.
    if (auto *viewsMenu = viewMenu->findChild<QMenu *>()) {
        viewsMenu->addAction(areasDock->toggleViewAction());
        viewsMenu->addAction(checksDock->toggleViewAction());
    }

    connect(moveUpAction, &QAction::triggered, this, &ULVControler::moveCurrentItemUp);
    connect(moveDownAction, &QAction::triggered, this, &ULVControler::moveCurrentItemDown);
    connect(moveTopAction, &QAction::triggered, this, &ULVControler::moveCurrentItemToTop);
    connect(moveBottomAction, &QAction::triggered, this, &ULVControler::moveCurrentItemToBottom);
    // Uses toggled, not triggered, so that unchecking the action from code, as updateAreaActions
    // does when the model goes, also switches the mode off.
    connect(testModeAction, &QAction::toggled, this, &ULVControler::setTestMode);
    connect(testMode, &ULVTestMode::hovered, this, &ULVControler::showHoveredLink);
    // The panel's findings reach the list and the status bar through this signal, not through a
    // direct call from updateAreaViews.
    connect(checksPanel, &ULVChecksPanel::findingsChanged, this, &ULVControler::showFindings);
}

void ULVControler::updateAreaViews()
{
    // The checker first: the list marks the rows with its findings.
    checksPanel->updateFromModel(model);
    areasList->updateFromModel(model);
    testMode->setModel(model);
}

// Index 0 is the area that comes first in the browser. Of three areas, the one at 0 can only go
// down, the one at 2 only up, and the one at 1 both ways. A single area, or none current (-1),
// leaves the four moves disabled.
void ULVControler::updateAreaActions()
{
    const int count = model ? int(model->items().size()) : 0;
    const int current = model && model->currentItem() ? int(model->items().indexOf(model->currentItem())) : -1;
    moveUpAction->setEnabled(current > 0);
    moveTopAction->setEnabled(current > 0);
    moveDownAction->setEnabled(current >= 0 && current < count - 1);
    moveBottomAction->setEnabled(current >= 0 && current < count - 1);
    testModeAction->setEnabled(model != nullptr);
    // Unchecking emits toggled and so runs setTestMode(false); a disabled action would otherwise
    // stay checked with no document behind it.
    if (!model && testModeAction->isChecked())
        testModeAction->setChecked(false);
}

void ULVControler::showFindings(const QVector<ULVFinding> &findings)
{
    areasList->setFindings(findings);
    if (!model) {
        // -1 stands for "no document", kept apart from a document with 0 findings.
        statusBar->setFindingCounts(-1, -1, -1);
        return;
    }
    const ULVFindingCounts counts = ULVFindingCounts::of(findings);
    statusBar->setFindingCounts(counts.errors, counts.warnings, counts.hints);
}

// The common end of the four moves. The target may lie one past either end: moving up from index 0
// asks for -1, which is clamped to 0. The clamp needs at least one area, which holds as long as
// the current item belongs to the model.
void ULVControler::moveCurrentItem(int to)
{
    if (!model || !model->currentItem())
        return;
    const int from = int(model->items().indexOf(model->currentItem()));
    const int last = int(model->items().size()) - 1;
    ULVAreasList::moveArea(model, from, std::clamp(to, 0, last));
}

void ULVControler::moveCurrentItemUp()
{
    if (model && model->currentItem())
        moveCurrentItem(int(model->items().indexOf(model->currentItem())) - 1);
}

void ULVControler::moveCurrentItemDown()
{
    if (model && model->currentItem())
        moveCurrentItem(int(model->items().indexOf(model->currentItem())) + 1);
}

void ULVControler::moveCurrentItemToTop()
{
    // No check needed here, since moveCurrentItem returns when there is no model or current item.
    moveCurrentItem(0);
}

void ULVControler::moveCurrentItemToBottom()
{
    // The model is checked here because its size is read before moveCurrentItem gets to make its
    // own check.
    if (model)
        moveCurrentItem(int(model->items().size()) - 1);
}

void ULVControler::setTestMode(bool on)
{
    // The model is handed over before the mode is switched, so activation does not start on an
    // earlier one.
    testMode->setModel(model);
    testMode->setActive(on);
    // Removes a link that showHoveredLink may have left, as it was shown without a time limit.
    statusBar->clearMessage();
}

void ULVControler::showHoveredLink(const QString &href)
{
    // An empty link clears the message, so the address of the last area does not linger.
    if (href.isEmpty())
        statusBar->clearMessage();
    else
        statusBar->showMessage(href);
}
