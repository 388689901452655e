#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvaboutdialog.h"
#include "ulvhtmldialog.h"
#include "ulvhtmlviewer.h"
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvproperties.h"
#include "ulvscene.h"
#include "ulvstatusbar.h"

#include <QDockWidget>
#include <QGraphicsView>
#include <QIcon>

ULVControler::ULVControler(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowIcon(QIcon(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ulv/ulv16.png"))));
    m_zoomLevels = {10, 25, 33, 50, 66, 75, 100, 200, 300, 400, 500, 600};
    setAcceptDrops(true);
    createViews();
    createConnections();
    setModel(nullptr);
    setWindowState(windowState() | Qt::WindowMaximized);
}

ULVControler::~ULVControler() = default;

void ULVControler::createViews()
{
    view = new QGraphicsView;
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scene = new ULVScene(view);
    view->setScene(scene);
    htmlViewer = new ULVHTMLViewer;
    mapsExplorer = new ULVMapsExplorer;
    imageProperties = new ULVProperties(0);
    itemProperties = new ULVProperties(1);

    mapsDock = new QDockWidget(tr("Maps"), this);
    mapsDock->setObjectName(QStringLiteral("mapsDock"));
    mapsDock->setWidget(mapsExplorer);
    mapsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    mapsDock->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    addDockWidget(Qt::LeftDockWidgetArea, mapsDock);

    imagePropertiesDock = new QDockWidget(tr("Propriétés de l'image"), this);
    imagePropertiesDock->setObjectName(QStringLiteral("imagePropertiesDock"));
    imagePropertiesDock->setWidget(imageProperties);
    imagePropertiesDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, imagePropertiesDock);

    itemPropertiesDock = new QDockWidget(tr("Propriétés de l'item"), this);
    itemPropertiesDock->setObjectName(QStringLiteral("itemPropertiesDock"));
    itemPropertiesDock->setWidget(itemProperties);
    itemPropertiesDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, itemPropertiesDock);

    codeDock = new QDockWidget(tr("Code HTML"), this);
    codeDock->setObjectName(QStringLiteral("codeDock"));
    codeDock->setWidget(htmlViewer);
    codeDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, codeDock);

    setCentralWidget(view);

    statusBar = new ULVStatusbar;
    setStatusBar(statusBar);

    aboutDialog = new ULVAboutDialog(this);
    htmlDialog = new ULVHTMLDialog(this);
}

void ULVControler::createConnections()
{
    connect(mapsExplorer, &ULVMapsExplorer::modelChanged, this, &ULVControler::setModel);
    connect(scene, &ULVScene::mouseMoved, statusBar, &ULVStatusbar::setMouseInfo);
}

void ULVControler::updateWindowTitle()
{
    if (!model)
        setWindowTitle(ULV::TITLE);
    else
        setWindowTitle(tr("Sans Titre") + QStringLiteral(" - ") + ULV::TITLE);
}

void ULVControler::setModel(ULVModel *newModel)
{
    model = newModel;
    updateWindowTitle();
}

void ULVControler::loadFile(const QString &fileName)
{
    Q_UNUSED(fileName)
}
