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

QAction *ULVControler::addMenuAction(QMenu *menu, const QString &text, const QString &statusTip,
                                     const QKeySequence &shortcut, const QString &iconName, bool enabled)
{
    QAction *action = menu->addAction(text);
    action->setStatusTip(statusTip);
    action->setShortcut(shortcut);
    if (!iconName.isNull())
        action->setIcon(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QLatin1Char('/') + iconName + QStringLiteral(".png"))));
    action->setEnabled(enabled);
    return action;
}

QToolBar *ULVControler::toolBarFromMenu(QMenu *menu, bool visible)
{
    auto *toolBar = new QToolBar(menu->title(), this);
    // an object name lets the window save and restore the toolbar's state
    toolBar->setObjectName(menu->objectName() + QStringLiteral("ToolBar"));
    toolBar->setVisible(visible);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions)
        toolBar->addAction(action);
    return toolBar;
}

void ULVControler::createActions()
{
    const QKeySequence none;

    // File
    fileMenu = menuBar()->addMenu(tr("&Fichier"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    openImageAction = addMenuAction(fileMenu, tr("Ouvrir une image"), tr("Ouvrir une image"),
                                    QKeySequence::Open, QStringLiteral("openImage"), true);
    openMapAction = addMenuAction(fileMenu, tr("Ouvrir une map"), tr("Ouvrir un fichier .map"),
                                  QKeySequence(QStringLiteral("Ctrl+M")), QStringLiteral("openMap"), true);
    recentMenu = fileMenu->addMenu(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QStringLiteral("/recent.png"))),
                                   tr("Documents récents"));
    recentDocuments = std::make_unique<ULVRecentDocuments>(recentMenu, recentDocumentsFile());
    fileMenu->addSeparator();
    saveAction = addMenuAction(fileMenu, tr("Enregistrer"), tr("Enregistrer en .map"), QKeySequence::Save,
                               QStringLiteral("save"), false);
    saveAsAction = addMenuAction(fileMenu, tr("Enregistrer sous"), tr("Enregistrer sous en .map"),
                                 QKeySequence(QStringLiteral("Ctrl+Shift+S")), QStringLiteral("saveAs"), false);
    htmlAction = addMenuAction(fileMenu, tr("Exporter en HTML"), tr("Exporter en HTML"),
                               QKeySequence(QStringLiteral("Ctrl+Shift+H")), QStringLiteral("html"), false);
    fileMenu->addSeparator();
    closeMapAction = addMenuAction(fileMenu, tr("Fermer"), tr("Fermer la map"), QKeySequence(QStringLiteral("Ctrl+W")),
                                   QStringLiteral("closeMap"), false);
    fileMenu->addSeparator();
    quitAction = addMenuAction(fileMenu, tr("Quitter"), tr("Quitter le programme"),
                               QKeySequence(QStringLiteral("Ctrl+Q")), QStringLiteral("quit"), true);

    // Edit
    editMenu = menuBar()->addMenu(tr("Éditio&n"));
    editMenu->setObjectName(QStringLiteral("editMenu"));
    previousAction = addMenuAction(editMenu, tr("Item précédent"), tr("Sélctionner l'item précédent"),
                                   QKeySequence(QStringLiteral("Shift+Tab")), QStringLiteral("previous"), false);
    nextAction = addMenuAction(editMenu, tr("Item suivant"), tr("Sélctionner l'item suivant"),
                               QKeySequence(QStringLiteral("Tab")), QStringLiteral("next"), false);
    editMenu->addSeparator();
    cutAction = addMenuAction(editMenu, tr("Couper"), tr("Couper l'item courant"), QKeySequence::Cut,
                              QStringLiteral("cut"), false);
    copyAction = addMenuAction(editMenu, tr("Copier"), tr("Copier l'item courant"), QKeySequence::Copy,
                               QStringLiteral("copy"), false);
    pasteAction = addMenuAction(editMenu, tr("Coller"), tr("Coller l'item courant"), QKeySequence::Paste,
                                QStringLiteral("paste"), false);
    delAction = addMenuAction(editMenu, tr("Supprimer"), tr("Supprimer l'item courant"), QKeySequence::Delete,
                              QStringLiteral("del"), false);
    editMenu->addSeparator();
    undoAction = addMenuAction(editMenu, tr("Annuler", "undo"), tr("Annuler l'action"), QKeySequence::Undo,
                               QStringLiteral("undo"), false);
    redoAction = addMenuAction(editMenu, tr("Refaire"), tr("Refaire l'action"), QKeySequence::Redo,
                               QStringLiteral("redo"), false);
    scene->setContextMenu(editMenu);

    // View
    viewMenu = menuBar()->addMenu(tr("&Affichage"));
    viewMenu->setObjectName(QStringLiteral("viewMenu"));
    QMenu *viewsMenu = viewMenu->addMenu(QIcon(resourcePath(ULV::MENU_PIXMAPS_DIR + QStringLiteral("/views.png"))),
                                         tr("Vues"));
    viewsMenu->addAction(mapsDock->toggleViewAction());
    viewsMenu->addAction(imagePropertiesDock->toggleViewAction());
    viewsMenu->addAction(itemPropertiesDock->toggleViewAction());
    viewsMenu->addAction(codeDock->toggleViewAction());
    viewMenu->addSeparator();
    zoomInAction = addMenuAction(viewMenu, tr("Zoom avant"), tr("Zoomer en avant"), QKeySequence::ZoomIn,
                                 QStringLiteral("zoomIn"), false);
    zoomOutAction = addMenuAction(viewMenu, tr("Zoom arrière"), tr("Zoomer en arrière"), QKeySequence::ZoomOut,
                                  QStringLiteral("zoomOut"), false);
    zoomNormalAction = addMenuAction(viewMenu, tr("Zoom normal"), tr("Rétablir le zoom normal"),
                                     QKeySequence(QStringLiteral("Ctrl+0")), QStringLiteral("zoomNormal"), false);
    viewMenu->addSeparator();
    aliasingAction = addMenuAction(viewMenu, tr("Activer/désactiver l'antialiasing"),
                                   tr("Activer/désactiver l'antialiasing"), QKeySequence(QStringLiteral("Ctrl+Alt+A")),
                                   QStringLiteral("aliasing"), false);
    aliasingAction->setCheckable(true);
    aliasingAction->setChecked(true);
    viewMenu->addSeparator();
    colorAction = addMenuAction(viewMenu, tr("Couleur d'item"), tr("Changer la couleur d'item"),
                                QKeySequence(QStringLiteral("Ctrl+Alt+C")), QString(), false);

    // Tools
    toolsMenu = menuBar()->addMenu(tr("&Outils"));
    toolsMenu->setObjectName(QStringLiteral("toolsMenu"));
    toolGroup = new QActionGroup(toolsMenu);
    toolGroup->setExclusive(true);
    selAction = addMenuAction(toolsMenu, tr("Sélection"), tr("Utiliser l'outil sélection"),
                              QKeySequence(QStringLiteral("S")), QStringLiteral("sel"), false);
    rectAction = addMenuAction(toolsMenu, tr("Rectangle"), tr("Utiliser l'outil rectangle"),
                               QKeySequence(QStringLiteral("R")), QStringLiteral("rect"), false);
    circleAction = addMenuAction(toolsMenu, tr("Cercle"), tr("Utiliser l'outil cercle"),
                                 QKeySequence(QStringLiteral("C")), QStringLiteral("circle"), false);
    polygonAction = addMenuAction(toolsMenu, tr("Polygone"), tr("Utiliser l'outil polygone"),
                                  QKeySequence(QStringLiteral("P")), QStringLiteral("polygon"), false);
    freeHandAction = addMenuAction(toolsMenu, tr("Main levée"), tr("Utiliser l'outil main levée"),
                                   QKeySequence(QStringLiteral("F")), QStringLiteral("freeHand"), false);
    for (QAction *tool : {selAction, rectAction, circleAction, polygonAction, freeHandAction}) {
        tool->setCheckable(true);
        toolGroup->addAction(tool);
    }
    selAction->setChecked(true);

    smoothingMenu = std::make_unique<QMenu>();
    auto *smoothingGroup = new QActionGroup(smoothingMenu.get());
    const QStringList smoothingTexts = {tr("Très lissé"), tr("Lissé"), tr("Peu lissé"), tr("Très peu lissé")};
    const QStringList smoothingTips = {tr("Outil main levée très lissé"), tr("Outil main levée lissé"),
                                       tr("Outil main levée peu lissé"), tr("Outil main levée très peu lissé")};
    for (int i = 0; i < smoothingTexts.size(); ++i) {
        QAction *level = addMenuAction(smoothingMenu.get(), smoothingTexts.at(i), smoothingTips.at(i), none,
                                       QString(), true);
        level->setCheckable(true);
        level->setChecked(i == 1);
        smoothingGroup->addAction(level);
    }
    freeHandAction->setMenu(smoothingMenu.get());

    // Language
    langMenu = menuBar()->addMenu(tr("&Langue"));
    langMenu->setObjectName(QStringLiteral("langMenu"));
    langGroup = new QActionGroup(langMenu);
    flagFrAction = addMenuAction(langMenu, tr("Français"), tr("Traduire le programme en français"), none,
                                 QStringLiteral("flagFr"), true);
    flagEnAction = addMenuAction(langMenu, tr("English"), tr("Translate the program in english"), none,
                                 QStringLiteral("flagEn"), true);
    for (QAction *lang : {flagFrAction, flagEnAction}) {
        lang->setCheckable(true);
        langGroup->addAction(lang);
    }
    const QString language = interfaceLanguage();
    if (language == QLatin1String("fr"))
        flagFrAction->setChecked(true);

    // Help
    helpMenu = menuBar()->addMenu(tr("&?"));
    helpMenu->setObjectName(QStringLiteral("helpMenu"));
    webSiteAction = addMenuAction(helpMenu, tr("Site officiel"), tr("Aller sur le site officiel"), none,
                                  QStringLiteral("webSite"), true);
    aboutAction = addMenuAction(helpMenu, tr("À propos"), tr("À propos de") + QLatin1Char(' ') + ULV::TITLE, none,
                                QStringLiteral("about"), true);
    helpAction = addMenuAction(helpMenu, tr("Aide"), tr("Afficher l'aide"), QKeySequence::HelpContents,
                               QStringLiteral("help"), true);

    for (QMenu *menu : {fileMenu, editMenu, viewMenu, toolsMenu, langMenu, helpMenu}) {
        const bool visible = menu != langMenu && menu != helpMenu;
        addToolBar(Qt::TopToolBarArea, toolBarFromMenu(menu, visible));
    }

    if (language == QLatin1String("en"))
        flagEnAction->setChecked(true);

    // connections of the actions
    connect(openImageAction, &QAction::triggered, this, &ULVControler::openImage);
    connect(openMapAction, &QAction::triggered, this, &ULVControler::openMap);
    connect(saveAction, &QAction::triggered, this, &ULVControler::saveMap);
    connect(saveAsAction, &QAction::triggered, this, &ULVControler::saveMap);
    connect(htmlAction, &QAction::triggered, this, &ULVControler::showHTMLDialog);
    connect(closeMapAction, &QAction::triggered, this, &ULVControler::closeMap);
    connect(quitAction, &QAction::triggered, this, &ULVControler::close);
    connect(previousAction, &QAction::triggered, this, &ULVControler::selectPreviousItem);
    connect(nextAction, &QAction::triggered, this, &ULVControler::selectNextItem);
    connect(cutAction, &QAction::triggered, this, &ULVControler::cutCurrentItem);
    connect(copyAction, &QAction::triggered, this, &ULVControler::copyCurrentItem);
    connect(pasteAction, &QAction::triggered, this, &ULVControler::pasteCurrentItem);
    connect(delAction, &QAction::triggered, this, &ULVControler::deleteCurrentItem);
    connect(undoAction, &QAction::triggered, this, &ULVControler::undo);
    connect(redoAction, &QAction::triggered, this, &ULVControler::redo);
    // the three zoom actions share updateZoom, which tells them apart by sender
    for (QAction *zoom : {zoomInAction, zoomOutAction, zoomNormalAction})
        connect(zoom, &QAction::triggered, this, &ULVControler::updateZoom);
    connect(aliasingAction, &QAction::triggered, this, &ULVControler::updateAliasing);
    connect(colorAction, &QAction::triggered, this, &ULVControler::updateColor);
    for (QAction *tool : {selAction, rectAction, circleAction, polygonAction, freeHandAction})
        connect(tool, &QAction::triggered, this, &ULVControler::updateTool);
    connect(smoothingMenu.get(), &QMenu::triggered, this, &ULVControler::updateSmoothing);
    connect(langGroup, &QActionGroup::triggered, this, &ULVControler::updateLang);
    connect(webSiteAction, &QAction::triggered, this, &ULVControler::goToWebSite);
    connect(aboutAction, &QAction::triggered, aboutDialog, &QWidget::show);
    connect(helpAction, &QAction::triggered, this, &ULVControler::showHelp);
}
