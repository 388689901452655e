#ifndef TESTENV_H
#define TESTENV_H

#include <QString>

// Every test program runs in a private home folder made before main() (see
// testenv.cpp, linked into each test): the settings store and the per-user
// folders (recent documents, crash-recovery copies) live under it, with or
// without the toolkit's test mode (QStandardPaths::setTestModeEnabled), so
// programs that ctest runs in parallel never read or write each other's
// settings, and nothing lands in the real user's folders.
namespace ULVTest {

// The private home folder of this test program (removed when it ends).
QString privateHome();

} // namespace ULVTest

#endif // TESTENV_H
