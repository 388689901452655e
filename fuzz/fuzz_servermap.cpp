// Server-side map files (NCSA, CERN): any text reads without crash or hang;
// what reads becomes map code that our reader takes whole; and the document
// written back in the same format reads again to the same regions.
#include "fuzz_common.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvservermap.h"

#include <cmath>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzStartApplication();
    const QString text = fuzzText(data, size);
    ULVServerMap map;
    QString message;
    if (!readServerMap(text, &map, &message)) {
        FUZZ_ASSERT(!message.isEmpty());
        return 0;
    }
    FUZZ_ASSERT(map.format != ULV::ServerMapFormat::None && !map.areas.isEmpty());
    int regions = 0;
    for (const ULVServerArea &area : map.areas) {
        for (double value : area.coords)
            FUZZ_ASSERT(std::isfinite(value));
        if (area.kind != ULV::DefaultShape)
            ++regions;
    }

    ULVModel model;
    QString error;
    FUZZ_ASSERT(model.readCode(serverMapCode(map, QStringLiteral("m")), &error));
    FUZZ_ASSERT(model.items().size() == regions);

    // Written back: CERN leaves out regions without a link, NCSA none.
    const bool cern = map.format == ULV::ServerMapFormat::Cern;
    const QString written = cern ? cernMapText(model) : ncsaMapText(model);
    if (written.isEmpty())
        return 0;
    ULVServerMap again;
    FUZZ_ASSERT(readServerMap(written, &again));
    FUZZ_ASSERT(again.format == map.format);
    FUZZ_ASSERT(again.skipped.isEmpty());
    if (!cern)
        FUZZ_ASSERT(again.areas.size() == regions);
    return 0;
}
