// Arbitrary bytes as an HTML page: read, every map written back with no
// change must give the page's very bytes; one area's link changed must give a
// page that reads with the same maps and areas, that link changed (unless it
// would read in another encoding, which saving refuses).
#include "fuzz_common.h"
#include "ulv.h"
#include "ulvencoding.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpage.h"
#include "ulvpagedocument.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto parsed = std::make_unique<ULVPage>();
    if (!parsed->read(bytes))
        return 0;
    auto file = std::make_shared<ULVPageFile>(QStringLiteral("fuzz.html"));
    file->setBytes(bytes, std::move(parsed));
    const ULVPage &page = file->page();
    for (int map = 0; map < page.maps().size() && map < 8; ++map) {
        const std::unique_ptr<ULVModel> document = pageMapDocument(file, map, nullptr);
        FUZZ_ASSERT(writeMapIntoPage(page, map, pageMapContent(*document)) == bytes);

        if (document->items().isEmpty())
            continue;
        const QString href = QStringLiteral("a&b \"c\" 'd' \u00e9\u20ac");
        document->items().first()->setAttribute(ULV::ATTR_HREF, href);
        const QByteArray changed = writeMapIntoPage(page, map, pageMapContent(*document));
        if (sniffPageEncoding(changed).encoding != page.encoding())
            continue; // the declaration crossed the first 1024 bytes: saving refuses such a page
        ULVPage reread;
        FUZZ_ASSERT(reread.read(changed));
        FUZZ_ASSERT(reread.maps().size() == page.maps().size());
        const QVector<ULVPageArea> &before = page.maps().at(map).areas;
        const QVector<ULVPageArea> &after = reread.maps().at(map).areas;
        FUZZ_ASSERT(after.size() == before.size());
        bool first = true;
        for (int i = 0; i < before.size(); ++i) {
            if (first && isShownArea(before.at(i))) {
                first = false;
                FUZZ_ASSERT(after.at(i).element.value(ULV::ATTR_HREF) == href);
                continue;
            }
            FUZZ_ASSERT(documentAttributes(after.at(i).element, true) == documentAttributes(before.at(i).element, true));
        }
    }
    return 0;
}
