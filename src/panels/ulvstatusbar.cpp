#include "ulvstatusbar.h"

ULVStatusbar::ULVStatusbar()
{
    showMessage(tr("Prêt"));
}

void ULVStatusbar::setMouseInfo(int x, int y)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
}
