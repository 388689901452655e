/*
 * Gathers PNG files of six sizes into one icon.
 */
#include "ulvappicon.h"

#include "ulv.h"
#include "ulvpaths.h"

QIcon applicationIcon()
{
    QIcon icon;
    // Size 48 takes /pixmaps/ulv/ulv48.png, registered as 48 x 48.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ulv/ulv%1.png").arg(size)), QSize(size, size));
    return icon;
}
