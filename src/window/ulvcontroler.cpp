// The main window's frame: views, docks, fixed connections, title, closing
// and dropped files.
#include "ulvcontroler.h"

#include "ulv.h"
#include "ulvaboutdialog.h"
#include "ulvappicon.h"
#include "ulvautosave.h"
#include "ulvchecker.h"
#include "ulvhtmldialog.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulvpaths.h"
#include "ulvproperties.h"
#include "ulvrecentdocuments.h"
#include "ulvscene.h"
#include "ulvstatusbar.h"
#include "ulvtextkeyguard.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsView>
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QIcon>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

// The order of the create calls matters. createActions() uses the docks, the scene and the about
// dialog made by createViews(), and createConnections() needs the recent documents list that
// createActions() makes. setModel(nullptr) comes after them, to start in the state without a
// document.
ULVControler::ULVControler(QWidget *parent)
    : QMainWindow(parent)
    , m_dialogs(ULVDialogs::standard())
{
    setWindowIcon(applicationIcon());
    m_zoomLevels = {10, 25, 33, 50, 66, 75, 100, 200, 300, 400, 500, 600};
    setAcceptDrops(true);
    createViews();
    createAreaViews();
    createActions();
    createAreaActions();
    createConnections();
    // owned by the window: deleting it takes it off the application
    qApp->installEventFilter(new ULVTextKeyGuard(this));
    setModel(nullptr);
    // a sensible size for when the desktop does not maximise windows
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size() * 0.9);
    // Adds the maximised flag to the current state instead of replacing it. The size set above is
    // then the one the window has when it is not maximised.
    setWindowState(windowState() | Qt::WindowMaximized);

    m_autosave = std::make_unique<ULVAutosave>();
    m_autosaveTimer = new QTimer(this);
    // tests shorten the interval through the environment
    const int interval = qEnvironmentVariableIntValue("ULVANE_AUTOSAVE_INTERVAL_MS");
    // An unset or non-numeric variable reads as 0, so it gives the 30 seconds, as does a negative
    // value. A value of 200 gives 200 ms.
    m_autosaveTimer->setInterval(interval > 0 ? interval : 30000);
    connect(m_autosaveTimer, &QTimer::timeout, this, &ULVControler::autosaveDocuments);
    m_autosaveTimer->start();
}

ULVControler::~ULVControler()
{
    // The canvas lets go of the shown areas before the widgets go: the scene
    // would otherwise delete shapes that their documents own.
    setModel(nullptr);
}

void ULVControler::createViews()
{
    view = new QGraphicsView;
    view->setObjectName(QStringLiteral("canvas"));
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scene = new ULVScene(view);
    // The views receive the address of the window's own m_dialogs, the same object that dialogs()
    // hands out for replacement.
    scene->setDialogs(&m_dialogs);
    view->setScene(scene);
    htmlViewer = new ULVHTMLViewer;
    htmlViewer->setObjectName(QStringLiteral("codeViewer"));
    mapsExplorer = new ULVMapsExplorer;
    mapsExplorer->setObjectName(QStringLiteral("mapsExplorer"));
    imageProperties = new ULVProperties(0);
    imageProperties->setObjectName(QStringLiteral("imageProperties"));
    itemProperties = new ULVProperties(1);
    imageProperties->setDialogs(&m_dialogs);
    itemProperties->setDialogs(&m_dialogs);
    itemProperties->setObjectName(QStringLiteral("itemProperties"));

    mapsDock = new QDockWidget(tr("Maps"), this);
    mapsDock->setObjectName(QStringLiteral("mapsDock"));
    mapsDock->setWidget(mapsExplorer);
    mapsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // A Maximum vertical policy treats the size hint as the upper limit, so spare height is left
    // to the other docks of the column.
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
    statusBar->setObjectName(QStringLiteral("statusBar"));
    // The window takes ownership of the bar. Inside this class the member statusBar hides the
    // inherited function of that name, so the function needs its QMainWindow:: prefix.
    setStatusBar(statusBar);

    aboutDialog = new ULVAboutDialog(this);
    htmlDialog = new ULVHTMLDialog(this);
    htmlDialog->setDialogs(&m_dialogs);
}

// Connects the objects made by the earlier create steps. The recent documents list comes from
// createFileActions(), so calling this before createActions() would pass a null sender for it.
void ULVControler::createConnections()
{
    connect(mapsExplorer, &ULVMapsExplorer::modelChanged, this, &ULVControler::setModel);
    connect(scene, &ULVScene::mouseMoved, statusBar, &ULVStatusbar::setMouseInfo);
    connect(scene, &ULVScene::zoomRequested, this, &ULVControler::wheelZoom);
    connect(recentDocuments.get(), &ULVRecentDocuments::fileChoosen, this, &ULVControler::loadFile);
}

void ULVControler::updateWindowTitle()
{
    if (!model)
        setWindowTitle(ULV::TITLE);
    else if (model->fileName().isEmpty())
        setWindowTitle(tr("Sans Titre") + QStringLiteral(" - ") + ULV::TITLE);
    else
        setWindowTitle(model->fileName() + QStringLiteral(" - ") + ULV::TITLE);
}

// Closes the documents one by one through closeMap(), which reports whether the current one was
// closed. The loop relies on model moving to another document, or to null, after each success. If
// three are open and the user cancels at the second, the first is already gone, the other two stay
// open and the window does too.
void ULVControler::closeEvent(QCloseEvent *event)
{
    while (model) {
        if (!closeMap())
            break;
    }
    if (model)
        event->ignore();
    else
        event->accept();
}

// Files dropped on the window open exactly like files named on the command line.
void ULVControler::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers the drop only if the drag was accepted here. A web link also counts as a URL, so
    // dropEvent() sorts local files from the rest.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Handles each URL on its own: a mixed drop opens its local files and shows one warning for each
// of the others.
void ULVControler::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    bool any = false;
    for (const QUrl &url : urls) {
        if (url.isLocalFile()) {
            loadFile(url.toLocalFile());
            any = true;
        } else {
            m_dialogs.warning(this, ULV::TITLE,
                              tr("%1 ne peut pas être ouvert : seuls les fichiers de cet ordinateur peuvent l'être")
                                  .arg(url.toDisplayString()));
        }
    }
    // loadFile() returns nothing, so the drop is accepted once one local file was handed over,
    // whether or not it could be opened. A drop of remote links alone is not accepted here.
    if (any)
        event->acceptProposedAction();
}

#include "moc_ulvcontroler.cpp"
