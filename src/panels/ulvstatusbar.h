#ifndef ULVSTATUSBAR_H
#define ULVSTATUSBAR_H

#include <QStatusBar>

class QLabel;
class QPointF;
class QRectF;
class ULVModel;

// The main window's status bar: "Prêt" on the left, and on the right the
// image's size, depth and zoom, the mouse position over the canvas and the
// bounding box of the current area.
class ULVStatusbar : public QStatusBar
{
    Q_OBJECT
public:
    ULVStatusbar();
    ~ULVStatusbar() override;

    // Refresh from the current document, or from none (empties every label).
    void updateFromModel(ULVModel *model);

    // Texts of the three labels, each ending with a tab.
    static QString mouseText(int x, int y);
    static QString imageText(int width, int height, int depth, double zoom);
    // rect in item coordinates, pos the item's position in the scene; every
    // number is rounded half away from zero.
    static QString itemText(const QRectF &rect, const QPointF &pos);
    // "2 erreurs, 1 avertissement, 0 conseil": the map checker's counts.
    static QString findingsText(int errors, int warnings, int hints);

    // Shows the checker's counts; a negative count hides them (checks off or
    // no document).
    void setFindingCounts(int errors, int warnings, int hints);

public Q_SLOTS:
    // Mouse position in scene coordinates; shown only while a document is.
    void setMouseInfo(int x, int y);

private:
    ULVModel *m_model = nullptr; // not owned; decides whether mouse moves show
    QLabel *m_imageLabel = nullptr;
    QLabel *m_mouseLabel = nullptr;
    QLabel *m_itemLabel = nullptr;
    QLabel *m_findingsLabel = nullptr;
};

#endif // ULVSTATUSBAR_H
