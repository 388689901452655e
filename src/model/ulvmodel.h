#ifndef ULVMODEL_H
#define ULVMODEL_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

#include "ulvhistory.h"

class QImage;
class ULVItem;
struct ULVPageLink;
class ULVSceneItem;

namespace ULV {

// Which view or command made the last recorded change. The main window's view
// refresh skips the view that made it.
enum ChangeOrigin : int {
    FromMapsExplorer = 0,
    FromImageProperties = 1,
    FromItemProperties = 2,
    FromScene = 3,
    FromCodeViewer = 4,
    FromCommand = 5
};

// What the last recorded change was (4 to 7 are not used).
enum ChangeDetail : int {
    GeneralChange = 0,
    AliasingChange = 1,
    ZoomChange = 2,
    ColorChange = 3,
    SmoothingChange = 8,
    ToolChange = 9,
    UndoChange = 10,
    RedoChange = 11
};

} // namespace ULV

// The shape kind for a shape attribute value, letter case ignored: "circle" 2,
// "poly" and "freeHand" 3, anything else 1 (rectangle).
int shapeTypeFromName(const QString &shape);

// Line fix-up for hand-written HTML: an <area or <img line ending in `">` gets
// `"/>` instead, so the XML reader accepts it. Every line of the result ends
// with a line feed.
QString selfCloseTags(const QString &code);

// One open map document: its image and <img> attributes, its ordered areas, the
// selected area, the view settings that belong to it, its .map file name with a
// saved flag, and its snapshot history. Setters emit nothing: callers change
// what they need, then call recordChange once.
//
// Ownership. The document owns its image: one QImage object that is created at
// the first load and then reloaded in place, so a pointer taken by a view stays
// valid for the document's life. It owns the areas in its list and deletes them
// in its destructor. Areas that removeItem and readCode (so also undo and redo)
// drop are kept alive until the views have refreshed once after the drop: they
// are deleted at the end of the next outermost recordChange (after changed() has
// been handled), at the start of the next readCode, or with the document. A view
// must therefore not keep pointers to dropped areas or their scene items across
// such a call. addItem of a dropped area takes it back.
class ULVModel : public QObject
{
    Q_OBJECT
public:
    ULVModel();
    ~ULVModel() override;

    // The image, null until a src or a file name was set; a file that cannot be
    // read gives a null QImage.
    QImage *image() const { return m_image.get(); }
    QString imagePath() const;
    void loadImage();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path);
    // The HTML page the document's map was read from, null for a .map
    // document: saving then writes the map back into the page.
    std::shared_ptr<ULVPageLink> pageLink() const { return m_pageLink; }
    void setPageLink(std::shared_ptr<ULVPageLink> link) { m_pageLink = std::move(link); }

    QMap<QString, QString> imageAttributes() const { return m_imageAttributes; }
    QString imageAttribute(const QString &name) const { return m_imageAttributes.value(name); }
    void setImageAttribute(const QString &name, const QString &value);
    void clearImageAttributes() { m_imageAttributes.clear(); }

    QVector<ULVItem *> items() const { return m_items; }
    // The document takes ownership of the area.
    void addItem(ULVItem *item);
    // Appends areas that are new to the document (never in it, never
    // dropped by it), taking ownership; for many at once.
    void addNewItems(std::vector<std::unique_ptr<ULVItem>> items);
    // Unlinks the area (kept alive for a while, see the class comment).
    void removeItem(ULVItem *item);
    ULVItem *itemForSceneItem(ULVSceneItem *sceneItem) const;
    // Moves the area at index from so that it ends at index to (the order a
    // browser tries areas in); false, nothing moved, when either is out of range.
    bool moveItem(int from, int to);

    ULVItem *currentItem() const { return m_currentItem; }
    void setCurrentItem(ULVItem *item) { m_currentItem = item; }
    void setCurrentSceneItem(ULVSceneItem *sceneItem) { m_currentItem = itemForSceneItem(sceneItem); }

    ULV::ChangeOrigin changeOrigin() const { return m_changeOrigin; }
    void setChangeOrigin(ULV::ChangeOrigin origin) { m_changeOrigin = origin; }
    ULV::ChangeDetail changeDetail() const { return m_changeDetail; }
    void setChangeDetail(ULV::ChangeDetail detail) { m_changeDetail = detail; }

    double zoom() const { return m_zoom; }
    void setZoom(double percent) { m_zoom = percent; }
    bool antialiasing() const { return m_antialiasing; }
    void setAntialiasing(bool on) { m_antialiasing = on; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

    // A document is saved exactly when its map code with colours equals the
    // code last read from or written to its file; one that never had a file
    // (or was restored from a crash-recovery copy) is not. View settings and
    // the selection are not in the code, so they never count.
    bool isSaved() const { return m_saved; }
    // setSaved(true) remembers the present map code as the one the file holds;
    // recordChange, undo and redo then compare with it.
    void setSaved(bool saved);

    int smoothing() const { return m_smoothing; }
    void setSmoothing(int level) { m_smoothing = level; }
    int tool() const { return m_tool; }
    void setTool(int tool) { m_tool = tool; }
    // Grid and snapping: view settings like the zoom, outside the map code;
    // the main window changes them without recording a change.
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on) { m_gridVisible = on; }
    int gridStep() const { return m_gridStep; } // image pixels
    void setGridStep(int step) { m_gridStep = step > 0 ? step : m_gridStep; }
    bool snapToGrid() const { return m_snapToGrid; }
    void setSnapToGrid(bool on) { m_snapToGrid = on; }
    bool snapToAreas() const { return m_snapToAreas; }
    void setSnapToAreas(bool on) { m_snapToAreas = on; }
    bool isClosed() const { return m_closed; }
    void setClosed() { m_closed = true; }

    // The map code: one <img> element and one <map> element of <area> elements,
    // each area's colour added as a color attribute when withColors is true.
    QString code(bool withColors) const;
    // The same text as UTF-8, written as such: the form files and undo
    // snapshots keep, without a UTF-16 copy of a large map's code on the way.
    QByteArray codeUtf8(bool withColors) const;
    // The src that names the same image once the map is saved as fileName: a
    // relative file path is rewritten relative to that file's folder (the
    // working folder stands for a map never saved); anything else stays.
    QString imageSourceFor(const QString &fileName) const;
    // code(false) as the code viewer shows it: the current snapshot's bytes,
    // shared, while the history holds the present state (a large map's code
    // is then neither written nor held twice), else written. The history
    // holds it from a recorded change, an undo or a redo until the document's
    // image attributes or list of areas change; an area changed in place is
    // seen once its change is recorded, as every view sees it.
    QByteArray shownCode() const;
    // code(true) as it will be once the map is moved to fileName: what saving
    // there writes.
    QString codeForFile(const QString &fileName) const;
    // Gives the map a file name in what may be another folder: src becomes
    // imageSourceFor(fileName), in the undo snapshots too, so that the image
    // stays found and the saved map points at it.
    void moveToFile(const QString &fileName);

    // Reads map code into the document. False, with the parser's message, line
    // and column (each out-parameter may be null), leaves the document untouched.
    bool readCode(const QString &code, QString *errorMessage = nullptr,
                  int *errorLine = nullptr, int *errorColumn = nullptr);

    // Notes the change, stores a snapshot (code(false) and the areas' colours)
    // unless it equals the current one, sets the saved flag by comparing it
    // with the file's state (see isSaved) and emits changed().
    void recordChange(ULV::ChangeOrigin origin, ULV::ChangeDetail detail);
    // Stores the present map code as the first snapshot of an empty history
    // (records nothing, emits nothing), so that undo can come back to the
    // state read from a file.
    void startHistory();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    const ULVHistory &history() const { return m_history; }
    // Tells states of the map code apart without writing it: every recorded
    // change, undo, redo and read gives a number no document had before.
    quint64 revision() const { return m_revision; }

Q_SIGNALS:
    void changed();

private:
    static quint64 nextRevision();
    static void rebaseSnapshot(QByteArray &packed, const QString &oldFolder, const QString &newFolder);
    QByteArray writeCode(bool withColors, const QString *imageSource) const;
    ULVSnapshot snapshot() const;
    // Puts back the areas' colours of a snapshot, in the order of the areas.
    void restoreColors(const QVector<QRgb> &colors);
    void stepHistory(bool forward);
    void shareSavedState();
    void dropItem(ULVItem *item);
    void freeDropped();

    struct ImageKey {
        QString path;
        qint64 size = -1;
        QDateTime modified;
    };

    std::unique_ptr<QImage> m_image;
    QMap<QString, QString> m_imageAttributes;
    QVector<ULVItem *> m_items; // owned
    ULVItem *m_currentItem = nullptr;
    ULV::ChangeOrigin m_changeOrigin = ULV::FromMapsExplorer;
    ULV::ChangeDetail m_changeDetail = ULV::GeneralChange;
    double m_zoom = 100.0;
    bool m_antialiasing = true;
    QColor m_color = QColor(Qt::black);
    QString m_fileName;
    std::shared_ptr<ULVPageLink> m_pageLink; // shared with the page's other documents
    bool m_saved = false;
    int m_smoothing = 3;
    int m_tool = 0;
    bool m_gridVisible = false;
    int m_gridStep = 10;
    bool m_snapToGrid = false;
    bool m_snapToAreas = false;
    bool m_closed = false;
    ULVHistory m_history{30};

    // Areas unlinked by removeItem or readCode, freed once the views let go.
    std::vector<std::unique_ptr<ULVItem>> m_dropped;
    int m_recordDepth = 0;
    quint64 m_revision;
    // The file the image was decoded from, to reuse it when unchanged.
    ImageKey m_imageKey;
    // The state at the last read from or write to the file; empty when the
    // document has never equalled a file.
    ULVSnapshot m_savedState;
    // The revision m_savedState was taken at.
    quint64 m_savedRevision = 0;
    // The revision the history's current snapshot holds (see shownCode).
    quint64 m_snapshotRevision = 0;
    // Length of the last map code written, to size the next one at once.
    mutable qsizetype m_codeSizeHint = 0;
};

#endif // ULVMODEL_H
