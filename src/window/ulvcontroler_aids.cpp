// The main window's drawing aids: the trace tool's settings, zoom to fit and
// zoom to the current area, the grid and snapping.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"
#include "ulvitem.h"
#include "ulvsettings.h"
#include "ulvtracer.h"
#include "ulvzoomfit.h"

#include <QAction>
#include <QActionGroup>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QWidgetAction>

#include <algorithm>

namespace {

// createTraceAction reads the settings under these keys and updateTraceSettings writes them.
// Renaming a key leaves the value a user has stored unread, and the default takes its place.
const QString ToleranceKey = QStringLiteral("trace/tolerance");
const QString DetailKey = QStringLiteral("trace/detail");
// The grid steps offered in the menu, in image pixels.
const int GridSteps[] = {5, 10, 20, 50};

} // namespace

// Needs viewMenu filled up to zoomNormalAction, since the new actions are placed relative to it.
// The action that follows it is looked up before the new ones are made, so neither of them can be
// mistaken for it.
void ULVControler::createFitActions()
{
    // The two fitting zooms after the other zoom commands.
    const QList<QAction *> viewActions = viewMenu->actions();
    // With zoomNormalAction at index 2 of 6, afterZoom is 3 and the action at 3 becomes the
    // anchor. At index 5, afterZoom equals the size and there is no anchor. If it is not in the
    // menu, indexOf gives -1, afterZoom is 0 and again there is no anchor.
    const int afterZoom = int(viewActions.indexOf(zoomNormalAction)) + 1;
    QAction *before = afterZoom > 0 && afterZoom < viewActions.size() ? viewActions.at(afterZoom) : nullptr;
    zoomFitAction = addMenuAction(viewMenu, "zoomFitAction", tr("Zoom ajusté"), tr("Afficher toute l'image"),
                                  QKeySequence(QStringLiteral("Ctrl+9")), QStringLiteral("zoomFit"), false);
    zoomAreaAction = addMenuAction(viewMenu, "zoomAreaAction", tr("Zoom sur l'item"),
                                   tr("Ajuster le zoom à l'item courant"), QKeySequence(QStringLiteral("Ctrl+8")),
                                   QStringLiteral("zoomArea"), false);
    // Inserting an action that the menu already holds moves it rather than doubling it. Both go
    // before the same anchor, so the order stays fit, then area. Without an anchor they keep the
    // place addMenuAction gave them.
    if (before) {
        viewMenu->insertAction(before, zoomFitAction);
        viewMenu->insertAction(before, zoomAreaAction);
    }
    connect(zoomFitAction, &QAction::triggered, this, &ULVControler::zoomToFit);
    connect(zoomAreaAction, &QAction::triggered, this, &ULVControler::zoomToArea);
}

// Builds the tool in a fixed order: the boxes with their ranges, the stored values, the first
// hand-over to the scene, and the connections last. The scene and toolGroup must exist by then.
void ULVControler::createTraceAction()
{
    // The sixth tool, after the others.
    traceAction = addMenuAction(toolsMenu, "traceAction", tr("Tracer"),
                                tr("Utiliser l'outil tracer : un clic dans une région de l'image en fait un polygone"),
                                QKeySequence(QStringLiteral("T")), QStringLiteral("trace"), false);
    traceAction->setCheckable(true);
    // updateTool finds the chosen tool by looking for the checked action in its own list, where
    // traceAction stands at index 5.
    toolGroup->addAction(traceAction);

    // Its settings in the tool's own menu, as the freehand tool has its
    // smoothing: a spin box each.
    traceMenu = std::make_unique<QMenu>();
    traceMenu->setObjectName(QStringLiteral("traceMenu"));
    toleranceBox = new QSpinBox; // owned by its row, see addSetting
    toleranceBox->setObjectName(QStringLiteral("toleranceBox"));
    // The range must be set before the stored value is loaded: a spin box pulls a value outside
    // its range to the nearest bound, so an out-of-range setting cannot reach the scene.
    toleranceBox->setRange(ULVTracer::MinTolerance, ULVTracer::MaxTolerance);
    toleranceBox->setToolTip(tr("Écart de couleur admis dans la région tracée (0 à 255)"));
    detailBox = new QDoubleSpinBox; // owned by its row
    detailBox->setObjectName(QStringLiteral("detailBox"));
    detailBox->setRange(ULVTracer::MinDetail, ULVTracer::MaxDetail);
    detailBox->setSingleStep(0.5);
    // The box rounds to this precision, so a stored 1.26 is shown, and handed on, as 1.3.
    detailBox->setDecimals(1);
    detailBox->setSuffix(QStringLiteral(" px"));
    detailBox->setToolTip(tr("Écart maximal entre le polygone tracé et le bord de la région, en pixels"));
    const auto addSetting = [this](const QString &label, QWidget *box) {
        auto *row = new QWidget; // the widget action takes it, and the box with it
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(8, 2, 8, 2);
        layout->addWidget(new QLabel(label, row));
        layout->addStretch();
        layout->addWidget(box);
        // Ownership runs from traceMenu to the widget action, to the row, to the box. Destroying
        // the menu destroys both boxes, so toleranceBox and detailBox must not be used after it.
        auto *action = new QWidgetAction(traceMenu.get());
        action->setDefaultWidget(row);
        traceMenu->addAction(action);
    };
    addSetting(tr("Tolérance de couleur"), toleranceBox);
    addSetting(tr("Détail"), detailBox);
    // An action does not own the menu set on it, so traceMenu, which has no parent, stays with its
    // unique_ptr.
    traceAction->setMenu(traceMenu.get());

    // The remembered settings, or the defaults.
    const auto settings = openSettings();
    // Loaded before the boxes are connected: setValue emits valueChanged, and updateTraceSettings
    // would then save both boxes while detailBox still held its starting value, overwriting the
    // stored detail before the next line reads it.
    toleranceBox->setValue(settings->value(ToleranceKey, ULVTracer::DefaultTolerance).toInt());
    detailBox->setValue(settings->value(DetailKey, ULVTracer::DefaultDetail).toDouble());
    // No signal reaches updateTraceSettings during loading, so the scene is told here. The values
    // are read back from the boxes, already clamped and rounded.
    scene->setTraceSettings(toleranceBox->value(), detailBox->value());

    connect(traceAction, &QAction::triggered, this, &ULVControler::updateTool);
    connect(toleranceBox, &QSpinBox::valueChanged, this, &ULVControler::updateTraceSettings);
    connect(detailBox, &QDoubleSpinBox::valueChanged, this, &ULVControler::updateTraceSettings);
    connect(scene, &ULVScene::message, this, &ULVControler::showCanvasMessage);
}

void ULVControler::createGridActions()
{
    // View: grid and snapping at the end, in the menu only (made after the
    // toolbars were copied from the menus).
    const QKeySequence none;
    viewMenu->addSeparator();
    gridAction = addMenuAction(viewMenu, "gridAction", tr("Afficher la grille"), tr("Afficher la grille sur l'image"),
                               QKeySequence(QStringLiteral("Ctrl+G")), QStringLiteral("grid"), false);
    gridAction->setCheckable(true);
    gridStepMenu = viewMenu->addMenu(tr("Pas de la grille"));
    gridStepMenu->setObjectName(QStringLiteral("gridStepMenu"));
    // An action group is exclusive unless told otherwise, so checking one step unchecks the
    // previous one. updateAidActions relies on this and unchecks nothing itself.
    gridStepGroup = new QActionGroup(gridStepMenu);
    for (int step : GridSteps) {
        QAction *action = gridStepMenu->addAction(tr("%1 pixels").arg(step));
        action->setCheckable(true);
        // The step is carried as the action's data: updateGridStep reads it back, and
        // updateAidActions compares it with the model's step to find the entry to check.
        action->setData(step);
        // A starting mark; once there is a model, updateAidActions checks the entry that matches
        // its step.
        action->setChecked(step == 10);
        gridStepGroup->addAction(action);
    }
    // This entry carries no data, so its step would read as 0. The methods that handle the steps
    // recognise it by its pointer instead.
    gridCustomAction = gridStepMenu->addAction(tr("Autre..."));
    gridCustomAction->setObjectName(QStringLiteral("gridCustomAction"));
    gridCustomAction->setCheckable(true);
    gridStepGroup->addAction(gridCustomAction);
    snapGridAction = addMenuAction(viewMenu, "snapGridAction", tr("Aimanter à la grille"),
                                   tr("Aimanter les points dessinés ou déplacés à la grille"), none,
                                   QString(), false);
    snapGridAction->setCheckable(true);
    snapAreasAction = addMenuAction(viewMenu, "snapAreasAction", tr("Aimanter aux items"),
                                    tr("Aimanter les points aux sommets et aux bords des autres items"), none,
                                    QString(), false);
    snapAreasAction->setCheckable(true);

    // Connected to triggered, not toggled: the setChecked calls in updateAidActions emit no
    // triggered, so refreshing the marks from the model does not write back into it.
    connect(gridAction, &QAction::triggered, this, &ULVControler::updateGrid);
    connect(gridStepGroup, &QActionGroup::triggered, this, &ULVControler::updateGridStep);
    connect(snapGridAction, &QAction::triggered, this, &ULVControler::updateSnapping);
    connect(snapAreasAction, &QAction::triggered, this, &ULVControler::updateSnapping);
}

// zoomIn and zoomOut step through this list. Positions in it are not positions in m_zoomLevels, as
// the fitted zoom may have been slipped in between.
QVector<double> ULVControler::zoomLevels() const
{
    // A copy, so the fitted zoom does not stay in m_zoomLevels. The insertion counts on ascending
    // order: a fitted 73 between steps of 50 and 100 gives 50, 73, 100, so zooming in goes to 100
    // and out to 50. The comparison with the model's zoom is exact, so the extra step drops out as
    // soon as another zoom is set.
    QVector<double> levels = m_zoomLevels;
    // The fitted zoom joins the steps while it is the zoom shown, so that
    // zooming in or out goes on from it to its neighbours.
    if (model && m_fittedZoom > 0 && model->zoom() == m_fittedZoom && !levels.contains(m_fittedZoom))
        levels.insert(std::upper_bound(levels.begin(), levels.end(), m_fittedZoom), m_fittedZoom);
    return levels;
}

// Brings the menu in line with the model: what can be used, what is checked and how the custom
// step is worded. It must run after a change made through the model rather than by a click, as
// updateGridStep does.
void ULVControler::updateAidActions()
{
    const bool open = model != nullptr;
    const bool hasImage = open && model->image() && !model->image()->isNull();
    zoomFitAction->setEnabled(hasImage);
    // Being current is not enough: zoomToArea measures the item's shape in the scene, so the item
    // needs a scene item too.
    zoomAreaAction->setEnabled(open && model->currentItem() && model->currentItem()->sceneItem());
    for (QAction *action : {gridAction, snapGridAction, snapAreasAction, traceAction})
        action->setEnabled(open);
    gridStepMenu->setEnabled(open);
    // Everything below reads the model. Without one the marks stay as they were, on disabled
    // actions.
    if (!open)
        return;
    gridAction->setChecked(model->gridVisible());
    snapGridAction->setChecked(model->snapToGrid());
    snapAreasAction->setChecked(model->snapToAreas());
    // With a step of 10 the entry for 10 is checked and the last one reads "Autre...". With a step
    // of 15 no entry matches, so the custom one is checked and its text shows the 15.
    bool offered = false;
    const QList<QAction *> steps = gridStepGroup->actions();
    for (QAction *action : steps) {
        if (action != gridCustomAction && action->data().toInt() == model->gridStep()) {
            action->setChecked(true);
            offered = true;
        }
    }
    if (!offered)
        gridCustomAction->setChecked(true);
    gridCustomAction->setText(offered ? tr("Autre...")
                                      : tr("Autre (%1 pixels)...").arg(model->gridStep()));
}

void ULVControler::zoomToFit()
{
    if (!model || !model->image() || model->image()->isNull())
        return;
    // The scene as the view scrolls it: the image and the margin past its edges.
    const QSizeF content = view->sceneRect().size();
    // maximumViewportSize is the viewport as it would be without scroll bars, so the result does
    // not depend on whether they are showing now. The value is kept before setZoom so that
    // zoomLevels can recognise it.
    m_fittedZoom = ULV::fitZoom(content, view->maximumViewportSize());
    setZoom(m_fittedZoom);
    // Centring comes after the zoom because it works with the scale the view has at that moment.
    view->centerOn(view->sceneRect().center());
}

void ULVControler::zoomToArea()
{
    if (!model || !model->currentItem() || !model->currentItem()->sceneItem())
        return;
    // The scene rectangle is used since the view is centred in scene coordinates further down; the
    // item's own rectangle would ignore its position.
    const QRectF box = ULV::areaFitRect(model->currentItem()->sceneItem()->sceneBoundingRect());
    // Shares m_fittedZoom with zoomToFit, so the latest of the two fits is the one zoomLevels can
    // add.
    m_fittedZoom = ULV::fitZoom(box.size(), view->maximumViewportSize());
    setZoom(m_fittedZoom);
    view->centerOn(box.center());
}

void ULVControler::updateGrid()
{
    if (!model)
        return;
    // A view setting: nothing is recorded, the document stays as saved.
    model->setGridVisible(gridAction->isChecked());
    scene->setGrid(model->gridVisible(), model->gridStep());
}

void ULVControler::updateGridStep(QAction *action)
{
    if (!model)
        return;
    int step = action->data().toInt();
    // By now the group has already moved the check mark to the custom entry, so giving up on the
    // dialog has to put it back.
    if (action == gridCustomAction) {
        bool ok = false;
        // The dialog starts at the step in use and offers 1 to 1000. If no integer dialog is set,
        // step is 0 and ok stays false, which ends the same way as a cancelled dialog.
        step = m_dialogs.integer ? m_dialogs.integer(this, tr("Pas de la grille"), tr("Pas de la grille en pixels :"),
                                                     model->gridStep(), 1, 1000, &ok)
                                 : 0;
        if (!ok || step <= 0) {
            updateAidActions(); // back to the step in use
            return;
        }
    }
    model->setGridStep(step);
    // Choosing a step shows the grid: a step is of no use unseen.
    model->setGridVisible(true);
    scene->setGrid(true, step);
    scene->setSnapping(model->snapToGrid(), model->snapToAreas());
    // The model was changed directly, so the mark on gridAction and the text of the custom entry
    // have to be brought up to date.
    updateAidActions();
}

void ULVControler::updateSnapping()
{
    if (!model)
        return;
    model->setSnapToGrid(snapGridAction->isChecked());
    model->setSnapToAreas(snapAreasAction->isChecked());
    // The scene takes both choices together, so either action sends the pair.
    scene->setSnapping(model->snapToGrid(), model->snapToAreas());
}

void ULVControler::updateTraceSettings()
{
    // Runs at a change of either box and passes on both values, to the scene for the next trace
    // and to the settings for the next start.
    scene->setTraceSettings(toleranceBox->value(), detailBox->value());
    const auto settings = openSettings();
    settings->setValue(ToleranceKey, toleranceBox->value());
    settings->setValue(DetailKey, detailBox->value());
}

void ULVControler::showCanvasMessage(const QString &text)
{
    // The class name is needed because the member statusBar hides QMainWindow's function. The text
    // goes away after 6000 ms, unlike the links from showHoveredLink, which have no time limit.
    QMainWindow::statusBar()->showMessage(text, 6000);
}
