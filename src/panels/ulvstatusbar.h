#ifndef ULVSTATUSBAR_H
#define ULVSTATUSBAR_H

#include <QStatusBar>

// The main window's status bar. (Frame only.)
class ULVStatusbar : public QStatusBar
{
    Q_OBJECT
public:
    ULVStatusbar();

public Q_SLOTS:
    void setMouseInfo(int x, int y);
};

#endif // ULVSTATUSBAR_H
