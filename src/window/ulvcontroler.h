#ifndef ULVCONTROLER_H
#define ULVCONTROLER_H

#include <QMainWindow>
#include <QVector>

class QCloseEvent;
class QDockWidget;
class QGraphicsView;
class ULVAboutDialog;
class ULVHTMLDialog;
class ULVHTMLViewer;
class ULVMapsExplorer;
class ULVModel;
class ULVProperties;
class ULVScene;
class ULVStatusbar;

// The program's only top-level window: it creates and owns every view, holds
// the current document and is the hub of all commands.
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
    QVector<double> zoomLevels() const { return m_zoomLevels; }
    ULVModel *currentModel() const { return model; }

public Q_SLOTS:
    void loadFile(const QString &fileName);

private Q_SLOTS:
    void setModel(ULVModel *newModel);

private:
    void createViews();
    void createConnections();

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
    ULVStatusbar *statusBar = nullptr;
    ULVAboutDialog *aboutDialog = nullptr;
    ULVHTMLDialog *htmlDialog = nullptr;
    QVector<double> m_zoomLevels;
    ULVModel *model = nullptr; // not owned: the maps explorer owns the documents
};

#endif // ULVCONTROLER_H
