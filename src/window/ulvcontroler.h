#ifndef ULVCONTROLER_H
#define ULVCONTROLER_H

#include "ulvdialogs.h"

#include <QMainWindow>
#include <QVector>
#include <memory>

class QAction;
class QActionGroup;
class QCloseEvent;
class QDockWidget;
class QDoubleSpinBox;
class QDragEnterEvent;
class QDropEvent;
class QGraphicsView;
class QKeySequence;
class QMenu;
class QSpinBox;
class QToolBar;
class QTimer;
class ULVAboutDialog;
class ULVAreasList;
class ULVChecksPanel;
struct ULVFinding;
class ULVTestMode;
class ULVAutosave;
class ULVHTMLDialog;
class ULVHTMLViewer;
class ULVItem;
class ULVMapsExplorer;
class ULVModel;
class ULVProperties;
class ULVRecentDocuments;
class ULVScene;
class ULVStatusbar;

// The program's only top-level window: it creates and owns every view, holds
// the current document and is the hub of all commands. Its implementation is
// split by concern: ulvcontroler.cpp (frame), ulvcontroler_actions.cpp (menus
// and toolbars), ulvcontroler_file.cpp (document commands and view refresh),
// ulvcontroler_edit.cpp (edit, view, tool, language and help commands).
// Actions, menus, docks and views carry object names ("saveAction",
// "fileMenu", "itemProperties", ...), by which tests find them.
class ULVControler : public QMainWindow
{
    Q_OBJECT

public:
    explicit ULVControler(QWidget *parent = nullptr);
    ~ULVControler() override;

    // Title from the current document: "Sans Titre" or its file name, then
    // " - " and the application title; the title alone without a document.
    void updateWindowTitle();

    // The zoom steps in percent, ascending.
    // With the fitted zoom among them while it is the one shown
    // (ulvcontroler_aids.cpp).
    QVector<double> zoomLevels() const;
    ULVModel *currentModel() const { return model; }

    // Offers to restore the documents that an instance which is not running
    // any more left modified; restored documents open modified.
    void restoreAutosaved();
    // Writes the crash-recovery copy of every modified document that changed
    // since its last copy (the timer calls it every 30 seconds).
    void autosaveDocuments();

    // The dialogs and the URL opener; tests replace them.
    ULVDialogs &dialogs() { return m_dialogs; }

public Q_SLOTS:
    void loadFile(const QString &path);

private Q_SLOTS:
    // documents
    void setModel(ULVModel *newModel);
    void updateViews();
    void openImage();
    void openMap();
    // "Enregistrer": under the document's file name, asking for one only
    // when it has none; "Enregistrer sous": always asks.
    bool save() { return saveMap(false); }
    bool saveAs() { return saveMap(true); }
    bool closeMap();
    void showHTMLDialog();
    // edit, view and tools
    void updateTool();
    void updateSmoothing(QAction *action);
    // One step up or down the zoom levels, or back to 100 %.
    void zoomIn();
    void zoomOut();
    void zoomNormal();
    // The mouse wheel: a roll away from the user (delta > 0) zooms out.
    void wheelZoom(int delta);
    // drawing aids (ulvcontroler_aids.cpp)
    void zoomToFit();
    void zoomToArea();
    void updateGrid();
    void updateGridStep(QAction *action);
    void updateSnapping();
    void updateTraceSettings();
    void showCanvasMessage(const QString &text);
    void updateAliasing();
    void updateColor();
    void cutCurrentItem();
    void copyCurrentItem();
    void pasteCurrentItem();
    void deleteCurrentItem();
    void selectPreviousItem();
    void selectNextItem();
    void undo();
    void redo();
    void goToWebSite();
    // language and help
    void updateLang(QAction *action);
    void showHelp();
    // areas list, checks and test mode (ulvcontroler_areas.cpp)
    void moveCurrentItemUp();
    void moveCurrentItemDown();
    void moveCurrentItemToTop();
    void moveCurrentItemToBottom();
    void setTestMode(bool on);
    void showHoveredLink(const QString &href);
    void showFindings(const QVector<ULVFinding> &findings);

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createViews();
    void createActions();
    void createFileActions();
    void createEditActions();
    void createViewActions();
    void createToolActions();
    void createLanguageActions();
    void createHelpActions();
    void createConnections();
    void createAreaViews();
    void createAreaActions();
    // drawing aids (ulvcontroler_aids.cpp): the fitting zooms and the trace
    // tool join their menus before the toolbars are made from the menus;
    // grid and snapping come after, in the menu only
    void createFitActions();
    void createTraceAction();
    void createGridActions();
    void updateAidActions();
    void updateAreaViews();
    void updateAreaActions();
    void moveCurrentItem(int to);
    QMenu *addMenu(const char *name, const QString &title);
    QAction *addMenuAction(QMenu *menu, const char *name, const QString &text, const QString &statusTip,
                           const QKeySequence &shortcut, const QString &iconName, bool enabled);
    QToolBar *toolBarFromMenu(QMenu *menu, bool visible);

    void openMapFile(const QString &path);
    // Every map of an HTML page as a document of its own, tied to the page.
    void openPageFile(const QString &path);
    // Writes the document to its file; asks for a name when ask is true or
    // when it has none. False when cancelled or not written.
    bool saveMap(bool ask);
    void setZoom(double percent);
    // Why the image at path gives no picture: missing or not decodable.
    QString unreadableImageText(const QString &path) const;
    void newMapFromImage(const QString &path);
    void updateActions();
    void selectItemAt(int position);

    QGraphicsView *view = nullptr;
    ULVMapsExplorer *mapsExplorer = nullptr;
    QDockWidget *mapsDock = nullptr;
    ULVProperties *imageProperties = nullptr;
    QDockWidget *imagePropertiesDock = nullptr;
    ULVProperties *itemProperties = nullptr;
    QDockWidget *itemPropertiesDock = nullptr;
    ULVScene *scene = nullptr;
    ULVHTMLViewer *htmlViewer = nullptr;
    QDockWidget *codeDock = nullptr;
    ULVAreasList *areasList = nullptr;
    QDockWidget *areasDock = nullptr;
    ULVChecksPanel *checksPanel = nullptr;
    QDockWidget *checksDock = nullptr;
    ULVTestMode *testMode = nullptr; // child of this
    ULVStatusbar *statusBar = nullptr;
    ULVAboutDialog *aboutDialog = nullptr;
    ULVHTMLDialog *htmlDialog = nullptr;
    QVector<double> m_zoomLevels;
    ULVModel *model = nullptr; // not owned: the maps explorer owns the documents
    std::unique_ptr<ULVItem> clipboardItem; // the area last copied or cut
    std::unique_ptr<ULVRecentDocuments> recentDocuments;
    ULVDialogs m_dialogs;
    std::unique_ptr<ULVAutosave> m_autosave;
    QTimer *m_autosaveTimer = nullptr;

    QMenu *fileMenu = nullptr;
    QMenu *recentMenu = nullptr;
    QMenu *editMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *toolsMenu = nullptr;
    QMenu *langMenu = nullptr;
    QMenu *helpMenu = nullptr;
    std::unique_ptr<QMenu> smoothingMenu; // attached to freeHandAction, which does not own it

    QAction *openImageAction = nullptr;
    QAction *openMapAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *htmlAction = nullptr;
    QAction *closeMapAction = nullptr;
    QAction *quitAction = nullptr;
    QAction *previousAction = nullptr;
    QAction *nextAction = nullptr;
    QAction *cutAction = nullptr;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    QAction *delAction = nullptr;
    QAction *undoAction = nullptr;
    QAction *redoAction = nullptr;
    QAction *moveUpAction = nullptr;
    QAction *moveDownAction = nullptr;
    QAction *moveTopAction = nullptr;
    QAction *moveBottomAction = nullptr;
    QAction *testModeAction = nullptr;
    QAction *zoomInAction = nullptr;
    QAction *zoomOutAction = nullptr;
    QAction *zoomNormalAction = nullptr;
    QAction *aliasingAction = nullptr;
    QAction *colorAction = nullptr;
    QAction *selAction = nullptr;
    QAction *rectAction = nullptr;
    QAction *circleAction = nullptr;
    QAction *polygonAction = nullptr;
    QAction *freeHandAction = nullptr;
    QAction *traceAction = nullptr;
    std::unique_ptr<QMenu> traceMenu; // attached to traceAction, which does not own it
    QSpinBox *toleranceBox = nullptr;     // in traceMenu
    QDoubleSpinBox *detailBox = nullptr;  // in traceMenu
    QAction *zoomFitAction = nullptr;
    QAction *zoomAreaAction = nullptr;
    QAction *gridAction = nullptr;
    QMenu *gridStepMenu = nullptr;
    QActionGroup *gridStepGroup = nullptr;
    QAction *gridCustomAction = nullptr;
    QAction *snapGridAction = nullptr;
    QAction *snapAreasAction = nullptr;
    double m_fittedZoom = 0.0; // the last zoom to fit or to an area, 0 before any
    QAction *flagFrAction = nullptr;
    QAction *flagEnAction = nullptr;
    QAction *webSiteAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *helpAction = nullptr;
    QActionGroup *toolGroup = nullptr;
    QActionGroup *langGroup = nullptr;
};

#endif // ULVCONTROLER_H
