#ifndef ULVHEAP_H
#define ULVHEAP_H

#include <QStringList>

#include <cstddef>

// Readies the heap, for as long as it lives, for a burst of allocations of
// about `bytes` in all, such as opening a large map.
//
// Opening a map allocates tens of thousands of small blocks in fresh memory,
// and every new 4 KB page costs a page fault: a third of the processor time
// of opening a 20,000-area map went to them. Where the kernel gives huge pages
// on request, the room is taken from the system at once and marked for them,
// so that filling it costs one fault per 2 MB. Elsewhere (another C library,
// huge pages turned off, a small burst) it does nothing.
//
// The room not used is given back to the system when the reserve ends; what
// was used stays the program's as any allocation does. From the first reserve
// on, blocks of up to 32 MB come from the heap rather than from mappings of
// their own, as glibc's adaptive threshold makes them anyway once a block of
// that size has been freed.
class ULVHeapReserve
{
public:
    explicit ULVHeapReserve(std::size_t bytes);
    // For opening these maps or pages: about what they take in memory once
    // open.
    explicit ULVHeapReserve(const QStringList &files);
    ~ULVHeapReserve();
    ULVHeapReserve(const ULVHeapReserve &) = delete;
    ULVHeapReserve &operator=(const ULVHeapReserve &) = delete;

    // The most room taken. A larger room saves more faults on a huge map but
    // raises its peak memory: on a 58 MB map, a room of 1 GB took about 40 %
    // off the processor time of opening and added 130 MB to the peak; 256 MB
    // takes off about 30 % and adds 35 MB.
    static constexpr std::size_t LargestRoom = std::size_t(256) << 20;

    // Bytes marked for huge pages (0 when nothing was done).
    std::size_t marked() const { return m_marked; }

private:
    std::size_t m_marked = 0;
};

#endif // ULVHEAP_H
