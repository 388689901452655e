#ifndef FUZZ_COMMON_H
#define FUZZ_COMMON_H

#include <QGuiApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>

// The scene items and the highlighter need a GUI application object; one lives
// for the whole fuzzing run, on the offscreen platform.
inline void fuzzStartApplication()
{
    static int argc = 1;
    static char name[] = "ulvane-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

inline QString fuzzText(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A broken property of the code under test: libFuzzer keeps the input.
#define FUZZ_ASSERT(condition)                                                                                   \
    do {                                                                                                         \
        if (!(condition)) {                                                                                      \
            fprintf(stderr, "fuzz assertion failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);              \
            abort();                                                                                             \
        }                                                                                                        \
    } while (0)

#endif // FUZZ_COMMON_H
