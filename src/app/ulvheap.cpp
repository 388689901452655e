#include "ulvheap.h"

#include <QFileInfo>

#if defined(__GLIBC__) && defined(__linux__)
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

// An open map takes about this many times its file's size: its text several
// times over (the code viewer, the saved copy, the first undo snapshot) and an
// object, a canvas item and a list row for each area.
constexpr std::size_t OpenedPerFileByte = 48;

std::size_t openedSize(const QStringList &files)
{
    std::size_t bytes = 0;
    for (const QString &file : files)
        bytes += std::size_t(qMax<qint64>(0, QFileInfo(file).size()));
    return bytes * OpenedPerFileByte;
}

} // namespace

ULVHeapReserve::ULVHeapReserve(const QStringList &files) : ULVHeapReserve(openedSize(files)) {}

#if defined(__GLIBC__) && defined(__linux__)

namespace {

// The size of a huge page when the kernel gives them on request, else 0.
// Also 0 under strict overcommit, where room taken ahead counts against
// what every process may commit.
std::size_t hugePageSize()
{
    static const std::size_t size = [] {
        QFile overcommit(QStringLiteral("/proc/sys/vm/overcommit_memory"));
        if (overcommit.open(QIODevice::ReadOnly) && overcommit.readAll().trimmed() == "2")
            return std::size_t(0);
        QFile enabled(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        if (!enabled.open(QIODevice::ReadOnly) || enabled.readAll().contains("[never]"))
            return std::size_t(0);
        QFile pmd(QStringLiteral("/sys/kernel/mm/transparent_hugepage/hpage_pmd_size"));
        if (!pmd.open(QIODevice::ReadOnly))
            return std::size_t(0);
        return std::size_t(pmd.readAll().trimmed().toULongLong());
    }();
    return size;
}

// glibc's own value, restored so that memory freed at the top of the heap
// goes back to the system as before.
constexpr int DefaultTopPad = 128 * 1024;
// glibc's largest threshold for serving a block from its own mapping.
constexpr int LargestHeapBlock = 32 * 1024 * 1024;
constexpr std::size_t MostBlocksTaken = 64;

} // namespace

ULVHeapReserve::ULVHeapReserve(std::size_t bytes)
{
    const std::size_t huge = hugePageSize();
    if (huge == 0 || bytes < 4 * huge)
        return;
    // The map's text and its copies are blocks of megabytes: from the heap,
    // they land in the room made here rather than in fresh mappings.
    mallopt(M_MMAP_THRESHOLD, LargestHeapBlock);
    // The heap grows by the room (`bytes`, up to LargestRoom) at its next
    // growth, which the blocks below bring about; freeing them keeps the
    // room, since the pad is kept.
    mallopt(M_TOP_PAD, int(std::min(bytes, ULVHeapReserve::LargestRoom)));
    // Blocks of a huge page are taken until the heap grows: the first ones may
    // come from room freed earlier (a map closed), which is already the
    // program's and costs no fault.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::uintptr_t after = before;
    std::vector<void *> blocks;
    while (after == before && blocks.size() < MostBlocksTaken) {
        void *block = std::malloc(huge);
        if (!block)
            break;
        blocks.push_back(block);
        after = reinterpret_cast<std::uintptr_t>(sbrk(0));
        // A block beyond the heap's end comes from another allocator (a
        // sanitizer's): the heap is not what serves the program.
        if (reinterpret_cast<std::uintptr_t>(block) >= after)
            break;
    }
    for (void *block : blocks)
        std::free(block);
    // freeing may have trimmed the heap's end down to the pad
    after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (before + huge - 1) & ~(huge - 1);
    const std::uintptr_t end = after & ~(huge - 1);
    if (end > start && madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE) == 0)
        m_marked = end - start;
}

ULVHeapReserve::~ULVHeapReserve()
{
    if (m_marked == 0)
        return;
    // the room left unused goes back to the system at the next free at the
    // top of the heap
    mallopt(M_TOP_PAD, DefaultTopPad);
}

#else

ULVHeapReserve::ULVHeapReserve(std::size_t) {}
ULVHeapReserve::~ULVHeapReserve() = default;

#endif
