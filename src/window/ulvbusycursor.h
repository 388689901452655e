#ifndef ULVBUSYCURSOR_H
#define ULVBUSYCURSOR_H

#include <QApplication>

// Shows the busy cursor for the life of the guard: reading a large map,
// decoding a large image and refreshing every view can take a moment.
class ULVBusyCursor
{
public:
    ULVBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ULVBusyCursor() { QApplication::restoreOverrideCursor(); }
    ULVBusyCursor(const ULVBusyCursor &) = delete;
    ULVBusyCursor &operator=(const ULVBusyCursor &) = delete;
};

#endif // ULVBUSYCURSOR_H
