#include "testenv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Made during static initialisation, before QTEST_MAIN builds the application
// object and before anything opens the settings store, which keeps the path it
// found first.
struct PrivateHome
{
    PrivateHome()
        : dir(QDir::tempPath() + QStringLiteral("/ulvane-test-home-XXXXXX"))
    {
        if (!dir.isValid())
            std::abort(); // a test run in the real home folder could spoil the user's settings
        const QByteArray home = QFile::encodeName(dir.path());
        setenv("HOME", home.constData(), 1);
        // The standard variables too, so that the editor and helper programs
        // a test starts share the test's folders. The toolkit's test mode,
        // which most tests turn on, keeps its folders under this home as well.
        setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    }
    QTemporaryDir dir;
};

PrivateHome &privateHomeFolder()
{
    static PrivateHome home;
    return home;
}

// forces the folder into being before main()
const bool madeBeforeMain = (privateHomeFolder(), true);

} // namespace

QString ULVTest::privateHome()
{
    (void)madeBeforeMain;
    return privateHomeFolder().dir.path();
}
