#include "ulvheap.h"

#include <QFile>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Kilobytes of huge pages in the mapping that holds address, from smaps.
qint64 hugeKilobytesAt(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return -1;
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    // read whole: a file of /proc has no size, so atEnd() is true at once
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // a mapping's first line: "start-end perms offset dev inode [path]"
        const QList<QByteArray> range = line.left(line.indexOf(' ')).split('-');
        bool ok1 = false, ok2 = false;
        const quintptr from = range.size() == 2 ? range.at(0).toULongLong(&ok1, 16) : 0;
        const quintptr to = range.size() == 2 ? range.at(1).toULongLong(&ok2, 16) : 0;
        if (ok1 && ok2) {
            inside = at >= from && at < to;
        } else if (inside && line.startsWith("AnonHugePages:")) {
            return line.mid(14).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

std::uintptr_t heapEnd()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace

// The reserve only changes where allocations come from; what can go wrong is
// that it does nothing (no huge pages), or that it keeps its room for good.
class TestHeapReserve : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unusedRoomGoesBack();
    void burstLandsInHugePages();
    void smallBurstChangesNothing();
};

void TestHeapReserve::burstLandsInHugePages()
{
    std::vector<void *> blocks;
    {
        const ULVHeapReserve reserve(256 * 1024 * 1024);
        if (reserve.marked() == 0)
            QSKIP("no huge pages on request here (turned off, or another allocator)");
        QVERIFY(reserve.marked() >= 64 * 1024 * 1024);
        // the small blocks of a map being read, and one block of megabytes
        // (its text)
        for (int k = 0; k < 100000; ++k) {
            blocks.push_back(std::malloc(200));
            std::memset(blocks.back(), 1, 200);
        }
        blocks.push_back(std::malloc(8 * 1024 * 1024));
        std::memset(blocks.back(), 1, 8 * 1024 * 1024);
    }
    const qint64 small = hugeKilobytesAt(blocks.at(50000));
    const qint64 large = hugeKilobytesAt(blocks.back());
    for (void *block : blocks)
        std::free(block);
    QVERIFY2(small > 0, qPrintable(QString::number(small)));
    QVERIFY2(large > 0, qPrintable(QString::number(large)));
}

void TestHeapReserve::unusedRoomGoesBack()
{
    const std::uintptr_t before = heapEnd();
    {
        // more than the most room: taken at once, up to the most
        const ULVHeapReserve reserve(std::size_t(4) << 30);
        if (reserve.marked() == 0)
            QSKIP("no huge pages on request here (turned off, or another allocator)");
        const std::uintptr_t grown = heapEnd() - before;
        QVERIFY2(grown >= ULVHeapReserve::LargestRoom / 2 && grown <= ULVHeapReserve::LargestRoom + (8u << 20),
                 qPrintable(QString::number(grown >> 20)));
    }
    // the next block freed at the top of the heap gives the room back
    void *volatile block = std::malloc(300 * 1024);
    std::free(block);
    QVERIFY2(heapEnd() - before < 16u * 1024 * 1024, qPrintable(QString::number((heapEnd() - before) >> 20)));
}

void TestHeapReserve::smallBurstChangesNothing()
{
    const std::uintptr_t before = heapEnd();
    const ULVHeapReserve reserve(1024 * 1024);
    QCOMPARE(reserve.marked(), std::size_t(0));
    QCOMPARE(heapEnd(), before);
}

QTEST_APPLESS_MAIN(TestHeapReserve)
#include "tst_heapreserve.moc"
