#include "ulvsceneitem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ulv.h"
#include "ulvpaths.h"
#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"

QString shapeName(int shapeType)
{
    switch (shapeType) {
    case ULV::CircleShape:
        return ULV::SHAPE_CIRCLE;
    case ULV::PolyShape:
    case 4: // the freehand tool draws polygons
        return ULV::SHAPE_POLY;
    default:
        return ULV::SHAPE_RECT;
    }
}

int roundHalfAway(double value)
{
    return truncToInt(std::round(value));
}

int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

namespace {

// The pictures are shared by every handle; they are read once, when the first
// handle is made (a QPixmap needs the GUI application, which reading map code
// does not).
const QPixmap &resizerPixmap()
{
    static const QPixmap pixmap(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ui/resizer.png")));
    return pixmap;
}

const QPixmap &vertexPixmap()
{
    static const QPixmap pixmap(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ui/polygonPoint.png")));
    return pixmap;
}

// A value of a coords text is usable when it is finite and its truncation
// fits an int, so no conversion further on can be undefined.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool usable(double value)
{
    return std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0;
}

// Numbers of coords texts are mostly short decimals: read those directly (a
// decimal of at most 15 digits divided by an exact power of ten is the correctly
// rounded value, as the general conversion gives) and leave anything else
// (white space, exponents, signs, inf, nan) to the toolkit's conversion.
double parseNumber(QStringView text, bool *ok)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && text[i] == u'-') {
        negative = true;
        ++i;
    }
    qint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool seenPoint = false;
    bool fast = i < n;
    for (; i < n && fast; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c - u'0');
            if (++digits > 15)
                fast = false;
            if (seenPoint)
                ++fraction;
        } else if (c == u'.' && !seenPoint && digits > 0) {
            seenPoint = true;
        } else {
            fast = false;
        }
    }
    if (fast && digits > 0 && !(seenPoint && fraction == 0)) {
        *ok = true;
        const double value = double(mantissa) / powers[fraction];
        return negative ? -value : value;
    }
    return text.toDouble(ok);
}

} // namespace

ULVSceneItem::ULVSceneItem(int shapeType, QGraphicsItem *parent, QGraphicsScene *scene)
    : QObject(nullptr)
    , QGraphicsPolygonItem(parent)
    , m_shapeType(shapeType)
{
    QPen outline(Qt::black);
    outline.setWidth(1);
    setPen(outline);
    setBrush(QColor(0, 0, 0, 10));
    setGeometry(QPolygonF(QRectF(0, 0, 0, 0)));
    if (scene)
        scene->addItem(this);
}

ULVSceneItem::~ULVSceneItem()
{
    // Leave the scene while this is still a whole ULVSceneItem, then the
    // handles go with the base class.
    if (scene())
        scene()->removeItem(this);
}

void ULVSceneItem::setPen(const QPen &pen)
{
    m_penRgb = pen.color().rgb();
    QAbstractGraphicsShapeItem::setPen(pen);
}

bool ULVSceneItem::isBoxShape() const
{
    return m_shapeType == ULV::RectShape || m_shapeType == ULV::CircleShape;
}

void ULVSceneItem::setGeometry(const QPolygonF &polygon)
{
    setPolygon(polygon); // announces the change with the old bounds
    m_bounds = polygon.boundingRect();
}

QString ULVSceneItem::coords() const
{
    const QRectF b = m_bounds;
    const QPointF p = pos();
    const auto number = [](double value) { return QString::number(value, 'g', 6); };
    if (m_shapeType == ULV::RectShape) {
        const qint64 x1 = roundHalfAway(b.left() + p.x());
        const qint64 y1 = roundHalfAway(b.top() + p.y());
        const qint64 x2 = x1 + roundHalfAway(b.width());
        const qint64 y2 = y1 + roundHalfAway(b.height());
        return number(double(x1)) + u',' + number(double(y1)) + u',' + number(double(x2))
            + u',' + number(double(y2));
    }
    if (m_shapeType == ULV::CircleShape) {
        const int cx = roundHalfAway(b.left() + p.x() + 0.5 * b.width());
        const int cy = roundHalfAway(b.top() + p.y() + 0.5 * b.height());
        const qint64 r = std::abs(qint64(roundHalfAway(0.5 * b.width())));
        return number(cx) + u',' + number(cy) + u',' + QString::number(r);
    }
    QString text;
    text.reserve(int(m_points.size()) * 10);
    for (const QPointF &v : m_points) {
        if (!text.isEmpty())
            text += u',';
        text += number(v.x() + p.x());
        text += u',';
        text += number(v.y() + p.y());
    }
    return text;
}

bool ULVSceneItem::setCoords(const QString &coords)
{
    QVarLengthArray<double, 16> values;
    for (QStringView part : QStringView(coords).split(u',')) {
        bool ok = false;
        const double value = parseNumber(part, &ok);
        if (!ok || !usable(value))
            return false;
        values.append(value);
    }
    if (m_shapeType == ULV::RectShape) {
        if (values.size() != 4)
            return false;
        qint64 x1 = qint64(values[0]), y1 = qint64(values[1]);
        qint64 x2 = qint64(values[2]), y2 = qint64(values[3]);
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        if (x2 - x1 > std::numeric_limits<int>::max() || y2 - y1 > std::numeric_limits<int>::max())
            return false;
        setPos(double(x1), double(y1));
        resize(int(x2 - x1), int(y2 - y1));
        return true;
    }
    if (m_shapeType == ULV::CircleShape) {
        if (values.size() != 3)
            return false;
        const double r = values[2];
        if (!usable(2 * r))
            return false;
        setPos(values[0] - r, values[1] - r);
        const int d = int(2 * r);
        resize(d, d);
        return true;
    }
    if (values.size() < 6 || values.size() % 2 != 0)
        return false;
    QVector<QPointF> points;
    points.reserve(values.size() / 2);
    for (int i = 0; i < values.size(); i += 2)
        points.append(QPointF(values[i], values[i + 1]));
    setPos(0, 0);
    setPoints(points);
    return true;
}

void ULVSceneItem::setPoints(const QVector<QPointF> &points)
{
    m_points = QPolygonF(points);
    setGeometry(m_points);
    destroyVertexHandles();
    if (m_handlesCreated && !isBoxShape())
        createVertexHandles();
}

void ULVSceneItem::destroyVertexHandles()
{
    for (ULVSceneItemPolygonPoint *handle : std::as_const(m_vertexHandles)) {
        if (handle->scene())
            handle->scene()->removeItem(handle);
        delete handle;
    }
    m_vertexHandles.clear();
}

void ULVSceneItem::createVertexHandles()
{
    const QPixmap &pixmap = vertexPixmap();
    m_vertexHandles.reserve(m_points.size());
    for (int i = 0; i < m_points.size(); ++i) {
        auto *handle = new ULVSceneItemPolygonPoint(pixmap, this, i); // child item
        connect(handle, qOverload<int, int, int>(&ULVSceneItemPolygonPoint::moved),
                this, &ULVSceneItem::updatePoint);
        connect(handle, qOverload<>(&ULVSceneItemPolygonPoint::moved),
                this, &ULVSceneItem::emitResized);
        handle->updatePosition();
        handle->setVisible(m_handlesVisible);
        m_vertexHandles.append(handle);
    }
}

void ULVSceneItem::createResizers()
{
    const QPixmap &pixmap = resizerPixmap();
    QVector<ULV::ResizerPos> places;
    if (m_shapeType == ULV::RectShape)
        places = {ULV::TopLeft, ULV::Top, ULV::TopRight, ULV::Right,
                  ULV::BottomRight, ULV::Bottom, ULV::BottomLeft, ULV::Left};
    else
        places = {ULV::TopLeft, ULV::TopRight, ULV::BottomRight, ULV::BottomLeft};
    for (ULV::ResizerPos place : std::as_const(places)) {
        auto *handle = new ULVSceneItemResizer(pixmap, m_shapeType, place, this); // child item
        connect(handle, qOverload<int, int, ULV::ResizerPos>(&ULVSceneItemResizer::moved),
                this, qOverload<int, int, ULV::ResizerPos>(&ULVSceneItem::resize));
        connect(handle, qOverload<>(&ULVSceneItemResizer::moved), this, &ULVSceneItem::emitResized);
        connect(handle, &ULVSceneItemResizer::pressed, this, &ULVSceneItem::initResize);
        handle->updatePosition();
        handle->setVisible(m_handlesVisible);
        m_resizers.append(handle);
    }
}

void ULVSceneItem::createHandles()
{
    m_handlesCreated = true;
    if (isBoxShape())
        createResizers();
    else
        createVertexHandles();
}

void ULVSceneItem::resize(int width, int height)
{
    if (!isBoxShape())
        return;
    m_width = width;
    m_height = height;
    if (m_shapeType == ULV::CircleShape && m_width != 0 && m_height != 0) {
        const qint64 w = std::abs(qint64(m_width));
        const qint64 h = std::abs(qint64(m_height));
        if (w > h)
            m_width = int(m_width < 0 ? -h : h);
        else if (h > w)
            m_height = int(m_height < 0 ? -w : w);
    }
    setGeometry(QPolygonF(QRectF(0, 0, m_width, m_height)));
    for (ULVSceneItemResizer *handle : std::as_const(m_resizers))
        handle->updatePosition();
}

void ULVSceneItem::resizeBy(int widthStep, int heightStep)
{
    const auto clamp = clampToInt;
    resize(clamp(qint64(m_width) + widthStep), clamp(qint64(m_height) + heightStep));
}

void ULVSceneItem::resize(int dx, int dy, ULV::ResizerPos pos)
{
    if (m_pressWidth < 0) {
        switch (pos) {
        case ULV::TopLeft: pos = ULV::TopRight; break;
        case ULV::TopRight: pos = ULV::TopLeft; break;
        case ULV::Right: pos = ULV::Left; break;
        case ULV::Left: pos = ULV::Right; break;
        case ULV::BottomRight: pos = ULV::BottomLeft; break;
        case ULV::BottomLeft: pos = ULV::BottomRight; break;
        default: break;
        }
    }
    if (m_pressHeight < 0) {
        switch (pos) {
        case ULV::TopLeft: pos = ULV::BottomLeft; break;
        case ULV::BottomLeft: pos = ULV::TopLeft; break;
        case ULV::Top: pos = ULV::Bottom; break;
        case ULV::Bottom: pos = ULV::Top; break;
        case ULV::TopRight: pos = ULV::BottomRight; break;
        case ULV::BottomRight: pos = ULV::TopRight; break;
        default: break;
        }
    }
    const auto clamp = clampToInt;
    const qint64 w0 = m_pressWidth, h0 = m_pressHeight;
    const int w = m_width, h = m_height;
    switch (pos) {
    case ULV::TopLeft:
        resize(clamp(w0 - dx), clamp(h0 - dy));
        moveBy(double(w) - m_width, double(h) - m_height);
        break;
    case ULV::Top:
        resize(w, clamp(h0 - dy));
        moveBy(0, double(h) - m_height);
        break;
    case ULV::TopRight:
        resize(clamp(w0 + dx), clamp(h0 - dy));
        moveBy(0, double(h) - m_height);
        break;
    case ULV::Right:
        resize(clamp(w0 + dx), h);
        break;
    case ULV::BottomRight:
        resize(clamp(w0 + dx), clamp(h0 + dy));
        break;
    case ULV::Bottom:
        resize(w, clamp(h0 + dy));
        break;
    case ULV::BottomLeft:
        resize(clamp(w0 - dx), clamp(h0 + dy));
        moveBy(double(w) - m_width, 0);
        break;
    case ULV::Left:
        resize(clamp(w0 - dx), h);
        moveBy(double(w) - m_width, 0);
        break;
    }
}

void ULVSceneItem::initResize()
{
    m_pressWidth = m_width;
    m_pressHeight = m_height;
}

void ULVSceneItem::emitResized()
{
    Q_EMIT resized();
}

void ULVSceneItem::updatePoint(int x, int y, int index)
{
    if (index < 0 || index >= m_points.size())
        return;
    m_points[index] = QPointF(x, y);
    setGeometry(m_points);
}

void ULVSceneItem::setCurrent(bool current)
{
    setBrush(QColor(0, 0, 0, current ? 30 : 10));
    m_current = current;
    setHandlesVisible(current);
    setFlag(QGraphicsItem::ItemIsMovable, current);
    update();
}

void ULVSceneItem::setHandlesVisible(bool visible)
{
    m_handlesVisible = visible;
    if (visible && !m_handlesCreated)
        createHandles();
    if (isBoxShape()) {
        for (ULVSceneItemResizer *handle : std::as_const(m_resizers))
            handle->setVisible(visible);
    } else {
        for (ULVSceneItemPolygonPoint *handle : std::as_const(m_vertexHandles))
            handle->setVisible(visible);
    }
}

QRectF ULVSceneItem::boundingRect() const
{
    return m_bounds;
}

QPainterPath ULVSceneItem::shape() const
{
    QPainterPath path;
    if (m_shapeType == ULV::RectShape) {
        path.addRect(m_bounds);
    } else if (m_shapeType == ULV::CircleShape) {
        path.addEllipse(m_bounds);
    } else {
        path.addPolygon(m_points);
        path.closeSubpath();
    }
    return path;
}

void ULVSceneItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(pen());
    painter->setBrush(brush());
    if (m_shapeType == ULV::CircleShape)
        painter->drawEllipse(m_bounds);
    else if (m_shapeType == ULV::RectShape)
        painter->drawRect(m_bounds);
    else
        painter->drawPolygon(m_points, Qt::OddEvenFill);

    bool refit = false;
    if (scene() && !scene()->views().isEmpty()) {
        const double scale = scene()->views().constFirst()->transform().m11();
        if (scale != m_viewScale) {
            m_viewScale = scale;
            refit = true;
        }
    }
    if (isBoxShape()) {
        for (ULVSceneItemResizer *handle : std::as_const(m_resizers)) {
            handle->setVisible(m_handlesVisible);
            if (refit)
                handle->updatePosition();
        }
    } else {
        for (ULVSceneItemPolygonPoint *handle : std::as_const(m_vertexHandles)) {
            handle->setVisible(m_handlesVisible);
            if (refit)
                handle->updatePosition();
        }
    }
}
