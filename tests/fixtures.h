#ifndef FIXTURES_H
#define FIXTURES_H

// Helpers shared by the test programs: areas made as the canvas makes them,
// documents over a generated picture, temporary files, and a canvas in a real
// view showing one document. Each test program compiles what it uses.

#include "ulv.h"
#include "ulvarealayer.h"
#include "ulvdialogs.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"

#include <QColor>
#include <QFileInfo>
#include <QGraphicsView>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace Fixtures {

// An area made from a shape kind and a coords text the way the canvas makes a
// drawn one (ULVItem::forShape), added to `doc`, which owns it. Null, with a
// test failure, when the text does not fit the shape.
inline ULVItem *addArea(ULVModel &doc, int shapeType, const QString &coords)
{
    std::unique_ptr<ULVItem> area = ULVItem::forShape(shapeType, coords);
    if (!area) {
        QTest::qFail(qPrintable(QStringLiteral("coords do not fit the shape: ") + coords), __FILE__, __LINE__);
        return nullptr;
    }
    ULVItem *added = area.release();
    doc.addItem(added); // the document owns its areas
    return added;
}

// A plain picture file of the given size in `dir`; its path.
inline QString makeImage(const QTemporaryDir &dir, int width, int height, const QString &name,
                         const QColor &colour = QColor(200, 220, 240))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    if (!image.save(path))
        QTest::qFail(qPrintable(QStringLiteral("cannot write ") + path), __FILE__, __LINE__);
    return path;
}

// A new document over a picture file, with the image attributes a document
// made from that picture has.
inline std::unique_ptr<ULVModel> newDocument(const QString &imageFile, const QString &mapName = QStringLiteral("picture"))
{
    auto doc = std::make_unique<ULVModel>();
    doc->setImageAttribute(ULV::ATTR_USEMAP, QLatin1Char('#') + mapName);
    doc->setImageAttribute(ULV::ATTR_SRC, imageFile);
    doc->setImageAttribute(ULV::ATTR_ALT, QFileInfo(imageFile).fileName());
    return doc;
}

} // namespace Fixtures

// A canvas in a real view, showing one document made from a generated image,
// for the canvas tests. Mouse events go to the view's viewport at the viewport
// position of a scene point; keys go to the view.
class SceneFixture
{
public:
    explicit SceneFixture(int imageWidth = 640, int imageHeight = 480)
    {
        imagePath = makeImage(imageWidth, imageHeight, QStringLiteral("picture.png"));
        view = std::make_unique<QGraphicsView>();
        // Centred, so that no scene point of interest sits on the viewport's
        // origin (QTest takes a null position for the widget's centre).
        view->setAlignment(Qt::AlignCenter);
        view->resize(800, 600);
        scene = new ULVScene(view.get()); // child of the view
        dialogs.critical = [](QWidget *, const QString &, const QString &) {
            if (invalidCoordsMessage)
                invalidCoordsMessage();
        };
        scene->setDialogs(&dialogs);
        view->setScene(scene);
        model = newModel(imagePath);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        install(model.get());
    }

    // Builds an image file in the fixture's folder and returns its path.
    QString makeImage(int width, int height, const QString &name)
    {
        return Fixtures::makeImage(dir, width, height, name);
    }

    std::unique_ptr<ULVModel> newModel(const QString &imageFile) { return Fixtures::newDocument(imageFile); }

    // What the main window does when it installs a document: every later
    // change refreshes the canvas unless the canvas made it.
    void install(ULVModel *doc)
    {
        QObject::disconnect(connection);
        shown = doc;
        if (doc) {
            doc->setChangeOrigin(ULV::FromMapsExplorer);
            connection = QObject::connect(doc, &ULVModel::changed, scene, [this] {
                if (shown->changeOrigin() != ULV::FromScene)
                    scene->updateFromModel(shown);
            });
        }
        scene->updateFromModel(doc);
    }

    void command(ULV::ChangeDetail detail)
    {
        shown->recordChange(ULV::FromCommand, detail);
    }

    void setTool(int tool)
    {
        shown->setTool(tool);
        command(ULV::ToolChange);
    }

    // Adds an area the way a paste does and shows it.
    ULVItem *addArea(int shapeType, const QString &coords)
    {
        ULVItem *area = Fixtures::addArea(*shown, shapeType, coords);
        command(ULV::GeneralChange);
        return area;
    }

    QPoint at(double x, double y) const { return view->mapFromScene(QPointF(x, y)); }
    QWidget *viewport() const { return view->viewport(); }

    void press(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(viewport(), button, mods, at(x, y));
    }
    void move(double x, double y) { QTest::mouseMove(viewport(), at(x, y)); }
    void release(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(viewport(), button, mods, at(x, y));
    }
    void click(double x, double y, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        move(x, y);
        press(x, y, mods);
        release(x, y, mods);
    }
    // A real double click reaches a widget as press, release, double click, release.
    void doubleClick(double x, double y)
    {
        click(x, y);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, at(x, y));
        release(x, y);
    }
    void drag(double x1, double y1, double x2, double y2)
    {
        move(x1, y1);
        press(x1, y1);
        move(x2, y2);
        release(x2, y2);
    }

    // Top-level items of the scene (areas and rubber lines), handles left out.
    int topLevelCount() const
    {
        // the layer that paints areas is the canvas's own, not something shown
        int n = 0;
        const QList<QGraphicsItem *> all = scene->items();
        for (QGraphicsItem *item : all)
            n += item->parentItem() || item == scene->areaLayer() ? 0 : 1;
        return n;
    }

    // What a test does when the canvas would say "Coordonnées invalides".
    inline static std::function<void()> invalidCoordsMessage;

    QTemporaryDir dir;
    ULVDialogs dialogs; // the canvas's; answers in the user's place
    QString imagePath;
    std::unique_ptr<QGraphicsView> view;
    ULVScene *scene = nullptr;
    std::unique_ptr<ULVModel> model;
    ULVModel *shown = nullptr;
    QMetaObject::Connection connection;
};

#endif // FIXTURES_H
