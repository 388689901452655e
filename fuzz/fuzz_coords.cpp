// Coordinates text for each shape: whatever setCoords accepts, coords() must
// give a text that setCoords accepts again and that stays the same.
#include "fuzz_common.h"
#include "ulvsceneitem.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    for (int shape : {int(ULV::RectShape), int(ULV::CircleShape), int(ULV::PolyShape)}) {
        ULVSceneItem item(shape);
        const QString before = item.coords();
        if (!item.setCoords(text)) {
            FUZZ_ASSERT(item.coords() == before); // a refusal leaves the item unchanged
            continue;
        }
        const QString once = item.coords();
        ULVSceneItem again(shape);
        FUZZ_ASSERT(again.setCoords(once));
        FUZZ_ASSERT(again.coords() == once);
    }
    return 0;
}
