#include "ulvmodel.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include "ulv.h"
#include "ulvitem.h"
#include "ulvsceneitem.h"

namespace {

// Decodes the image file as QImage(path) does. A photo of twelve megapixels
// is 48 MB of pixels; written into memory that the kernel may map in 2 MB
// pages instead of 4 KB ones, it decodes in less than half the time, since
// faulting in twelve thousand small pages was the larger part of the work.
// The reader fills a picture of the right size and format that it is given;
// anything else (a small or unusual picture, one beyond the reader's
// allocation limit, a rotated photo) takes the reader's own way.
QImage readImage(const QString &path)
{
    QImageReader reader(path);
#ifdef Q_OS_LINUX
    constexpr size_t hugePage = size_t(2) << 20;
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    if (size.isValid() && (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32)) {
        const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
        const qint64 bytes = qint64(bytesPerLine) * size.height();
        const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
        if (bytes >= qint64(hugePage) * 4 && (limit == 0 || bytes <= limit)) {
            const size_t allocated = (size_t(bytes) + hugePage - 1) / hugePage * hugePage;
            if (void *memory = std::aligned_alloc(hugePage, allocated)) {
                madvise(memory, allocated, MADV_HUGEPAGE);
                QImage image(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, format,
                             [](void *block) { std::free(block); }, memory);
                if (reader.read(&image))
                    return image;
                return QImage();
            }
        }
    }
#endif
    return reader.read();
}

} // namespace

quint64 ULVModel::nextRevision()
{
    // shared by all documents, so that a revision also tells documents apart
    static std::atomic<quint64> counter{0};
    return ++counter;
}

ULVModel::ULVModel()
    : m_revision(nextRevision())
{
}

ULVModel::~ULVModel()
{
    m_currentItem = nullptr;
    qDeleteAll(m_items);
    m_items.clear();
    m_dropped.clear();
}

QString ULVModel::imagePath() const
{
    const QString src = m_imageAttributes.value(ULV::ATTR_SRC);
    if (QFileInfo(src).isRelative() && !m_fileName.isEmpty())
        return QFileInfo(m_fileName).absolutePath() + u'/' + src;
    return src;
}

void ULVModel::loadImage()
{
    const QString path = imagePath();
    const QFileInfo info(path);
    ImageKey key;
    if (!path.isEmpty() && info.isFile()) {
        key.path = info.absoluteFilePath();
        key.size = info.size();
        key.modified = info.lastModified();
    }
    // Undo and redo load the image again through src: an unchanged file keeps
    // the picture already decoded (a large photo takes long to decode).
    if (m_image && !m_image->isNull() && key.size >= 0 && key.path == m_imageKey.path
        && key.size == m_imageKey.size && key.modified == m_imageKey.modified)
        return;
    if (!m_image)
        m_image = std::make_unique<QImage>();
    // Reloaded in place, so that a view drawing the image never holds a freed one.
    *m_image = readImage(path);
    m_imageKey = m_image->isNull() ? ImageKey() : key;
}

void ULVModel::setFileName(const QString &path)
{
    m_fileName = path;
    loadImage();
}

void ULVModel::setImageAttribute(const QString &name, const QString &value)
{
    m_imageAttributes.insert(name, value);
    m_snapshotRevision = 0;
    if (name == ULV::ATTR_SRC)
        loadImage();
}

void ULVModel::addNewItems(std::vector<std::unique_ptr<ULVItem>> items)
{
    m_items.reserve(m_items.size() + qsizetype(items.size()));
    m_snapshotRevision = 0;
    for (std::unique_ptr<ULVItem> &item : items)
        m_items.append(item.release()); // owned by the document
}

void ULVModel::addItem(ULVItem *item)
{
    if (!item || m_items.contains(item))
        return;
    // An area dropped earlier and added again is the list's again.
    const auto dropped = std::find_if(m_dropped.begin(), m_dropped.end(),
                                      [item](const std::unique_ptr<ULVItem> &p) { return p.get() == item; });
    if (dropped != m_dropped.end()) {
        (void)dropped->release();
        m_dropped.erase(dropped);
    }
    m_items.append(item);
    m_snapshotRevision = 0;
}

void ULVModel::removeItem(ULVItem *item)
{
    const qsizetype index = m_items.indexOf(item);
    if (index < 0)
        return;
    m_items.remove(index);
    m_snapshotRevision = 0;
    if (m_currentItem == item)
        m_currentItem = nullptr;
    dropItem(item);
}

void ULVModel::dropItem(ULVItem *item)
{
    m_dropped.emplace_back(item);
}

void ULVModel::freeDropped()
{
    if (m_dropped.empty())
        return;
    if (m_currentItem) {
        for (const auto &item : m_dropped) {
            if (item.get() == m_currentItem)
                m_currentItem = nullptr;
        }
    }
    m_dropped.clear();
}

bool ULVModel::moveItem(int from, int to)
{
    if (from < 0 || to < 0 || from >= m_items.size() || to >= m_items.size())
        return false;
    m_items.move(from, to);
    m_snapshotRevision = 0;
    return true;
}

ULVItem *ULVModel::itemForSceneItem(ULVSceneItem *sceneItem) const
{
    if (!sceneItem)
        return nullptr;
    for (ULVItem *item : m_items) {
        if (item->sceneItem() == sceneItem)
            return item;
    }
    return nullptr;
}

void ULVModel::setSaved(bool saved)
{
    m_saved = saved;
    if (saved) {
        m_savedState = snapshot();
        m_savedState.code.squeeze();
        m_savedRevision = m_revision;
        shareSavedState();
    }
}

// The file's state and the present snapshot are most often the same: one
// copy serves both (a large map's code is tens of megabytes).
void ULVModel::shareSavedState()
{
    if (m_history.isEmpty() || m_savedState.isEmpty())
        return;
    const ULVSnapshot &current = m_history.currentSnapshot();
    if (current == m_savedState)
        m_savedState = current;
}

QByteArray ULVModel::shownCode() const
{
    if (!m_history.isEmpty() && m_snapshotRevision == m_revision)
        return m_history.currentPacked();
    return codeUtf8(false);
}

void ULVModel::restoreColors(const QVector<QRgb> &colors)
{
    const qsizetype count = qMin(colors.size(), m_items.size());
    for (qsizetype i = 0; i < count; ++i)
        m_items.at(i)->setColor(QColor::fromRgb(colors.at(i)));
}

void ULVModel::recordChange(ULV::ChangeOrigin origin, ULV::ChangeDetail detail)
{
    m_changeOrigin = origin;
    m_changeDetail = detail;
    // a change that leaves the code as it was (selection, view settings) keeps
    // the revision, so no crash-recovery copy is written again for it
    if (m_history.pushSnapshot(snapshot()))
        m_revision = nextRevision();
    m_snapshotRevision = m_revision;
    // the snapshot just stored is the present state
    m_saved = !m_savedState.isEmpty() && m_history.currentSnapshot() == m_savedState;
    if (m_saved)
        shareSavedState();

    // What was dropped before this change is shown by no view once the views
    // have refreshed for it, that is once changed() has been handled.
    const bool outermost = m_recordDepth == 0;
    std::vector<std::unique_ptr<ULVItem>> released;
    if (outermost)
        released.swap(m_dropped);
    ++m_recordDepth;
    Q_EMIT changed();
    --m_recordDepth;
    if (outermost && !released.empty()) {
        // Anything added back meanwhile is the list's again.
        for (auto &item : released) {
            if (m_items.contains(item.get()))
                (void)item.release();
            else if (item.get() == m_currentItem)
                m_currentItem = nullptr;
        }
    }
}

void ULVModel::startHistory()
{
    if (!m_history.isEmpty())
        return;
    // Just after setSaved(true), as when a file is opened, the code the file
    // holds is the present code: writing a large map's code again would
    // cost as much as reading it.
    m_snapshotRevision = m_revision;
    if (m_saved && m_savedRevision == m_revision && !m_savedState.isEmpty()) {
        m_history.pushSnapshot(m_savedState);
        return;
    }
    m_history.pushSnapshot(snapshot());
    shareSavedState();
}

bool ULVModel::canUndo() const
{
    return m_history.index() > 0;
}

bool ULVModel::canRedo() const
{
    return m_history.index() < m_history.count() - 1;
}

void ULVModel::undo()
{
    if (canUndo())
        stepHistory(false);
}

void ULVModel::redo()
{
    if (canRedo())
        stepHistory(true);
}

void ULVModel::stepHistory(bool forward)
{
    if (forward)
        m_history.forward();
    else
        m_history.back();
    const ULVSnapshot &state = m_history.currentSnapshot();
    if (readCode(QString::fromUtf8(state.code), nullptr, nullptr, nullptr)) {
        restoreColors(state.colors);
        m_snapshotRevision = m_revision;
    }
    m_currentItem = nullptr;
    // The document equals its file again exactly when its state does.
    m_saved = !m_savedState.isEmpty() && state == m_savedState;
}

#include "moc_ulvmodel.cpp"
