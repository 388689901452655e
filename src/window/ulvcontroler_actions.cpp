// The main window's actions, menus and toolbars.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvaboutdialog.h"
#include "ulvpaths.h"
#include "ulvrecentdocuments.h"
#include "ulvscene.h"
#include "ulvsettings.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

// Builds one action and appends it to the menu, so the order of the calls is the order of the
// entries. It connects nothing: the caller does that, and also makes the action checkable where
// needed.
QAction *ULVControler::addMenuAction(QMenu *menu, const char *name, const QString &text, const QString &statusTip,
                                     const QKeySequence &shortcut, const QString &iconName, bool enabled)
{
    // The menu becomes the parent of the action, so the action lives as long as the menu. The
    // pointers kept in the window's members do not own it.
    QAction *action = menu->addAction(text);
    // tests and the toolbar state find actions by name
    action->setObjectName(QLatin1String(name));
    action->setStatusTip(statusTip);
    // An empty sequence leaves the action without a shortcut. A standard key such as
    // QKeySequence::Redo is converted to a single sequence, the first binding of the platform, so
    // its alternative bindings are not set.
    action->setShortcut(shortcut);
    // A null name, as passed by QString(), means that no icon is loaded here. The test is
    // isNull(), so a name that is empty but not null would still be built into a path.
    if (!iconName.isNull())
        action->setIcon(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QLatin1Char('/') + iconName + QStringLiteral(".png"))));
    action->setEnabled(enabled);
    return action;
}

// The menu bar owns the menu, and menus appear in the order of these calls.
QMenu *ULVControler::addMenu(const char *name, const QString &title)
{
    QMenu *menu = menuBar()->addMenu(title);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Puts the menu's own QAction objects on the toolbar, not copies, so enabling, checking or
// renaming an action shows in both places and needs no second connection.
QToolBar *ULVControler::toolBarFromMenu(QMenu *menu, bool visible)
{
    auto *toolBar = new QToolBar(menu->title(), this);
    // an object name lets the window save and restore the toolbar's state
    toolBar->setObjectName(menu->objectName() + QStringLiteral("ToolBar"));
    toolBar->setVisible(visible);
    // The list is a snapshot: an action added to the menu after this call does not reach the
    // toolbar. It includes the separators and the entries that open submenus.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        toolBar->addAction(action);
    return toolBar;
}

// One menu after the other, each with its actions and their connections; then
// a toolbar per menu.
void ULVControler::createActions()
{
    // These calls set the six menu pointers that the loop below reads, and they also fix the order
    // of the menus in the bar. The scene, the docks and the about dialog must already exist.
    createFileActions();
    createEditActions();
    createViewActions();
    createToolActions();
    createLanguageActions();
    createHelpActions();
    for (QMenu *menu : {fileMenu, editMenu, viewMenu, toolsMenu, langMenu, helpMenu}) {
        // The language and help toolbars start hidden; their commands remain in the menus.
        const bool visible = menu != langMenu && menu != helpMenu;
        addToolBar(Qt::TopToolBarArea, toolBarFromMenu(menu, visible));
    }
    createGridActions();
}

// Opening and quitting are enabled from the start. Saving, exporting and closing start disabled
// because the window begins without a document.
void ULVControler::createFileActions()
{
    fileMenu = addMenu("fileMenu", tr("&Fichier"));
    openImageAction = addMenuAction(fileMenu, "openImageAction", tr("Ouvrir une image"), tr("Ouvrir une image"),
                                    QKeySequence::Open, QStringLiteral("openImage"), true);
    openMapAction = addMenuAction(fileMenu, "openMapAction", tr("Ouvrir une map"), tr("Ouvrir un fichier .map"),
                                  QKeySequence(QStringLiteral("Ctrl+M")), QStringLiteral("openMap"), true);
    recentMenu = fileMenu->addMenu(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QStringLiteral("/recent.png"))),
                                   tr("Documents récents"));
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    // Works on recentMenu, so the menu is made first. createConnections() later links its
    // fileChoosen signal to loadFile().
    recentDocuments = std::make_unique<ULVRecentDocuments>(recentMenu, recentDocumentsFile());
    fileMenu->addSeparator();
    saveAction = addMenuAction(fileMenu, "saveAction", tr("Enregistrer"), tr("Enregistrer en .map"), QKeySequence::Save,
                               QStringLiteral("save"), false);
    saveAsAction = addMenuAction(fileMenu, "saveAsAction", tr("Enregistrer sous"), tr("Enregistrer sous en .map"),
                                 QKeySequence(QStringLiteral("Ctrl+Shift+S")), QStringLiteral("saveAs"), false);
    htmlAction = addMenuAction(fileMenu, "htmlAction", tr("Exporter en HTML"), tr("Exporter en HTML"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+H")), QStringLiteral("html"), false);
    fileMenu->addSeparator();
    closeMapAction = addMenuAction(fileMenu, "closeMapAction", tr("Fermer"), tr("Fermer la map"),
                                   QKeySequence(QStringLiteral("Ctrl+W")), QStringLiteral("closeMap"), false);
    fileMenu->addSeparator();
    quitAction = addMenuAction(fileMenu, "quitAction", tr("Quitter"), tr("Quitter le programme"),
                               QKeySequence(QStringLiteral("Ctrl+Q")), QStringLiteral("quit"), true);

    connect(openImageAction, &QAction::triggered, this, &ULVControler::openImage);
    connect(openMapAction, &QAction::triggered, this, &ULVControler::openMap);
    // save(), saveAs() and closeMap() return a bool that a signal connection discards. Code that
    // must know the outcome calls them directly, as closeEvent() does with closeMap().
    connect(saveAction, &QAction::triggered, this, &ULVControler::save);
    connect(saveAsAction, &QAction::triggered, this, &ULVControler::saveAs);
    connect(htmlAction, &QAction::triggered, this, &ULVControler::showHTMLDialog);
    connect(closeMapAction, &QAction::triggered, this, &ULVControler::closeMap);
    // Quitting goes through close() and so through closeEvent(), which closes the documents in
    // turn and can keep the window open. Ending the application directly would skip that step.
    connect(quitAction, &QAction::triggered, this, &ULVControler::close);
}

void ULVControler::createEditActions()
{
    editMenu = addMenu("editMenu", tr("Éditio&n"));
    // While enabled, Tab and Shift+Tab are shortcuts of the window, so they step through the items
    // instead of moving the keyboard focus, unless the focused widget claims the key first.
    previousAction = addMenuAction(editMenu, "previousAction", tr("Item précédent"), tr("Sélctionner l'item précédent"),
                                   QKeySequence(QStringLiteral("Shift+Tab")), QStringLiteral("previous"), false);
    nextAction = addMenuAction(editMenu, "nextAction", tr("Item suivant"), tr("Sélctionner l'item suivant"),
                               QKeySequence(QStringLiteral("Tab")), QStringLiteral("next"), false);
    editMenu->addSeparator();
    cutAction = addMenuAction(editMenu, "cutAction", tr("Couper"), tr("Couper l'item courant"), QKeySequence::Cut,
                              QStringLiteral("cut"), false);
    copyAction = addMenuAction(editMenu, "copyAction", tr("Copier"), tr("Copier l'item courant"), QKeySequence::Copy,
                               QStringLiteral("copy"), false);
    pasteAction = addMenuAction(editMenu, "pasteAction", tr("Coller"), tr("Coller l'item courant"), QKeySequence::Paste,
                                QStringLiteral("paste"), false);
    delAction = addMenuAction(editMenu, "delAction", tr("Supprimer"), tr("Supprimer l'item courant"),
                              QKeySequence::Delete, QStringLiteral("del"), false);
    editMenu->addSeparator();
    // The second argument of tr() tells this "Annuler" apart from the same French word in the
    // sense of cancel. It is part of the lookup key, so changing it here alone would lose the
    // existing translation.
    undoAction = addMenuAction(editMenu, "undoAction", tr("Annuler", "undo"), tr("Annuler l'action"),
                               QKeySequence::Undo, QStringLiteral("undo"), false);
    redoAction = addMenuAction(editMenu, "redoAction", tr("Refaire"), tr("Refaire l'action"), QKeySequence::Redo,
                               QStringLiteral("redo"), false);
    // The scene is given the Edit menu itself, so the canvas offers the same actions in the same
    // state as the menu bar. The scene must exist before this call.
    scene->setContextMenu(editMenu);

    connect(previousAction, &QAction::triggered, this, &ULVControler::selectPreviousItem);
    connect(nextAction, &QAction::triggered, this, &ULVControler::selectNextItem);
    connect(cutAction, &QAction::triggered, this, &ULVControler::cutCurrentItem);
    connect(copyAction, &QAction::triggered, this, &ULVControler::copyCurrentItem);
    connect(pasteAction, &QAction::triggered, this, &ULVControler::pasteCurrentItem);
    connect(delAction, &QAction::triggered, this, &ULVControler::deleteCurrentItem);
    connect(undoAction, &QAction::triggered, this, &ULVControler::undo);
    connect(redoAction, &QAction::triggered, this, &ULVControler::redo);
}

void ULVControler::createViewActions()
{
    viewMenu = addMenu("viewMenu", tr("&Affichage"));
    QMenu *viewsMenu = viewMenu->addMenu(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QStringLiteral("/views.png"))),
                                         tr("Vues"));
    viewsMenu->setObjectName(QStringLiteral("viewsMenu"));
    // Each dock supplies its own checkable action, which shows or hides the dock and follows its
    // visibility, so these entries need neither a connection nor a member here.
    viewsMenu->addAction(mapsDock->toggleViewAction());
    viewsMenu->addAction(imagePropertiesDock->toggleViewAction());
    viewsMenu->addAction(itemPropertiesDock->toggleViewAction());
    viewsMenu->addAction(codeDock->toggleViewAction());
    viewMenu->addSeparator();
    zoomInAction = addMenuAction(viewMenu, "zoomInAction", tr("Zoom avant"), tr("Zoomer en avant"),
                                 QKeySequence::ZoomIn, QStringLiteral("zoomIn"), false);
    zoomOutAction = addMenuAction(viewMenu, "zoomOutAction", tr("Zoom arrière"), tr("Zoomer en arrière"),
                                  QKeySequence::ZoomOut, QStringLiteral("zoomOut"), false);
    zoomNormalAction = addMenuAction(viewMenu, "zoomNormalAction", tr("Zoom normal"), tr("Rétablir le zoom normal"),
                                     QKeySequence(QStringLiteral("Ctrl+0")), QStringLiteral("zoomNormal"), false);
    viewMenu->addSeparator();
    aliasingAction = addMenuAction(viewMenu, "aliasingAction", tr("Activer/désactiver l'antialiasing"),
                                   tr("Activer/désactiver l'antialiasing"), QKeySequence(QStringLiteral("Ctrl+Alt+A")),
                                   QStringLiteral("aliasing"), false);
    aliasingAction->setCheckable(true);
    // setChecked() emits toggled but not triggered, so setting the initial state does not run
    // updateAliasing(), whatever the order of this line and the connection below.
    aliasingAction->setChecked(true);
    viewMenu->addSeparator();
    // Passes a null icon name, so no picture file is loaded for this action here.
    colorAction = addMenuAction(viewMenu, "colorAction", tr("Couleur d'item"), tr("Changer la couleur d'item"),
                                QKeySequence(QStringLiteral("Ctrl+Alt+C")), QString(), false);

    connect(zoomInAction, &QAction::triggered, this, &ULVControler::zoomIn);
    connect(zoomOutAction, &QAction::triggered, this, &ULVControler::zoomOut);
    connect(zoomNormalAction, &QAction::triggered, this, &ULVControler::zoomNormal);
    connect(aliasingAction, &QAction::triggered, this, &ULVControler::updateAliasing);
    connect(colorAction, &QAction::triggered, this, &ULVControler::updateColor);
    createFitActions();
}

// Builds the drawing tools as one exclusive choice and hangs the smoothing levels under the
// freehand tool. The tools start disabled, with the selection tool checked. Their shortcuts are
// single letters without a modifier.
void ULVControler::createToolActions()
{
    const QKeySequence none;
    toolsMenu = addMenu("toolsMenu", tr("&Outils"));
    toolGroup = new QActionGroup(toolsMenu);
    toolGroup->setExclusive(true);
    selAction = addMenuAction(toolsMenu, "selAction", tr("Sélection"), tr("Utiliser l'outil sélection"),
                              QKeySequence(QStringLiteral("S")), QStringLiteral("sel"), false);
    rectAction = addMenuAction(toolsMenu, "rectAction", tr("Rectangle"), tr("Utiliser l'outil rectangle"),
                               QKeySequence(QStringLiteral("R")), QStringLiteral("rect"), false);
    circleAction = addMenuAction(toolsMenu, "circleAction", tr("Cercle"), tr("Utiliser l'outil cercle"),
                                 QKeySequence(QStringLiteral("C")), QStringLiteral("circle"), false);
    polygonAction = addMenuAction(toolsMenu, "polygonAction", tr("Polygone"), tr("Utiliser l'outil polygone"),
                                  QKeySequence(QStringLiteral("P")), QStringLiteral("polygon"), false);
    freeHandAction = addMenuAction(toolsMenu, "freeHandAction", tr("Main levée"), tr("Utiliser l'outil main levée"),
                                   QKeySequence(QStringLiteral("F")), QStringLiteral("freeHand"), false);
    // An action must be both checkable and in the group for the exclusive choice to work: checking
    // one tool then unchecks the one before it. A tool added to this list must also be added to
    // the one that connects updateTool() below.
    for (QAction *tool : {selAction, rectAction, circleAction, polygonAction, freeHandAction}) {
        tool->setCheckable(true);
        toolGroup->addAction(tool);
    }
    selAction->setChecked(true);

    // The menu has no parent widget, so the unique_ptr is what deletes it. Its actions and the
    // group below are its children and go with it.
    smoothingMenu = std::make_unique<QMenu>();
    smoothingMenu->setObjectName(QStringLiteral("smoothingMenu"));
    auto *smoothingGroup = new QActionGroup(smoothingMenu.get());
    const QStringList smoothingTexts = {tr("Très lissé"), tr("Lissé"), tr("Peu lissé"), tr("Très peu lissé")};
    const QStringList smoothingTips = {tr("Outil main levée très lissé"), tr("Outil main levée lissé"),
                                       tr("Outil main levée peu lissé"), tr("Outil main levée très peu lissé")};
    // Texts, tips and names are parallel lists of four entries, and the loop counts the texts
    // only. A fifth text without a fifth name would read past the end of this plain array.
    const char *smoothingNames[] = {"smoothing0Action", "smoothing1Action", "smoothing2Action", "smoothing3Action"};
    for (int i = 0; i < smoothingTexts.size(); ++i) {
        QAction *level = addMenuAction(smoothingMenu.get(), smoothingNames[i], smoothingTexts.at(i),
                                       smoothingTips.at(i), none, QString(), true);
        level->setCheckable(true);
        // Index 1, "Lissé", is the level checked at the start. The index also matches the digit in
        // the object name, here smoothing1Action.
        level->setChecked(i == 1);
        smoothingGroup->addAction(level);
    }
    // The levels become a submenu of the freehand entry. Since the toolbar shares this action, its
    // button offers them too.
    freeHandAction->setMenu(smoothingMenu.get());

    for (QAction *tool : {selAction, rectAction, circleAction, polygonAction, freeHandAction})
        connect(tool, &QAction::triggered, this, &ULVControler::updateTool);
    // One connection serves the four levels: QMenu::triggered passes the chosen action, from which
    // updateSmoothing() can tell the level. Another action added to this menu would arrive there
    // as well.
    connect(smoothingMenu.get(), &QMenu::triggered, this, &ULVControler::updateSmoothing);
    createTraceAction();
}

// Offers the two interface languages as an exclusive choice and checks the one in use.
void ULVControler::createLanguageActions()
{
    const QKeySequence none;
    langMenu = addMenu("langMenu", tr("&Langue"));
    // A QActionGroup is exclusive by default, so checking one language unchecks the other.
    langGroup = new QActionGroup(langMenu);
    flagFrAction = addMenuAction(langMenu, "flagFrAction", tr("Français"), tr("Traduire le programme en français"),
                                 none, QStringLiteral("flagFr"), true);
    flagEnAction = addMenuAction(langMenu, "flagEnAction", tr("English"), tr("Translate the program in english"),
                                 none, QStringLiteral("flagEn"), true);
    for (QAction *lang : {flagFrAction, flagEnAction}) {
        lang->setCheckable(true);
        langGroup->addAction(lang);
    }
    // Compares with exactly "fr" and "en". For another value neither entry is checked, and the
    // menu then shows no current language.
    const QString language = interfaceLanguage();
    flagFrAction->setChecked(language == QLatin1String("fr"));
    flagEnAction->setChecked(language == QLatin1String("en"));

    // The group signals triggered when the user picks an entry, not on setChecked(), so marking
    // the current language above does not call updateLang(). The signal carries the chosen action.
    connect(langGroup, &QActionGroup::triggered, this, &ULVControler::updateLang);
}

void ULVControler::createHelpActions()
{
    const QKeySequence none;
    helpMenu = addMenu("helpMenu", tr("&?"));
    webSiteAction = addMenuAction(helpMenu, "webSiteAction", tr("Site officiel"), tr("Aller sur le site officiel"),
                                  none, QStringLiteral("webSite"), true);
    // The application title is joined on outside tr(), so the catalogues hold only the words
    // before it, and a change of title needs no new translation.
    aboutAction = addMenuAction(helpMenu, "aboutAction", tr("À propos"),
                                tr("À propos de") + QLatin1Char(' ') + ULV::TITLE, none, QStringLiteral("about"), true);
    helpAction = addMenuAction(helpMenu, "helpAction", tr("Aide"), tr("Afficher l'aide"), QKeySequence::HelpContents,
                               QStringLiteral("help"), true);

    connect(webSiteAction, &QAction::triggered, this, &ULVControler::goToWebSite);
    // The dialog was made once by createViews() and is shown again each time. show() returns at
    // once, without waiting for the dialog to close. The dialog must exist by now, since
    // connecting to a null receiver fails.
    connect(aboutAction, &QAction::triggered, aboutDialog, &QWidget::show);
    connect(helpAction, &QAction::triggered, this, &ULVControler::showHelp);
}
