// The map code reader on arbitrary text: line fix-up, reading, writing, and
// reading the written code again must give the same code.
#include "fuzz_common.h"
#include "ulvmodel.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = fuzzText(data, size);
    ULVModel first;
    QString message;
    int line = 0;
    int column = 0;
    if (!first.readCode(selfCloseTags(text), &message, &line, &column))
        return 0;
    const QString code = first.code(true);

    ULVModel second;
    FUZZ_ASSERT(second.readCode(code, &message, &line, &column));
    FUZZ_ASSERT(second.code(true) == code);
    FUZZ_ASSERT(second.code(false) == first.code(false));
    return 0;
}
