#include "ulvstartup.h"

#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvpaths.h"
#include "ulvsettings.h"
#include "ulvsingleapplication.h"

#include <QLocale>
#include <QTranslator>
#include <memory>

int ulvStart(int &argc, char **argv)
{
    auto app = std::make_unique<ULVSingleApplication>(argc, argv, true);
    // the per-user folders (recent documents, crash-recovery copies) are named after these
    QCoreApplication::setOrganizationName(QStringLiteral("Ulvo"));
    QCoreApplication::setApplicationName(QStringLiteral("Ulvane"));
    // ties the windows to ulvane.desktop: its name and icon in the desktop's task bar
    QGuiApplication::setDesktopFileName(QStringLiteral("ulvane"));
    // The toolkit decodes the command line with the platform's own encoding.
    const QStringList files = app->arguments().mid(1);

    if (app->isRunning()) {
        app->forwardArguments(files, 5000);
        return 0;
    }

    const QString langDir = resourcePath(ULV::LANG_DIR);
    const QString systemLanguage = QLocale::system().name().section(QLatin1Char('_'), 0, 0);
    auto qtTranslator = std::make_unique<QTranslator>();
    (void)qtTranslator->load(QStringLiteral("qt_") + systemLanguage, langDir + QStringLiteral("/qm/qt"));
    app->installTranslator(qtTranslator.get());

    auto ulvTranslator = std::make_unique<QTranslator>();
    (void)ulvTranslator->load(langDir + QStringLiteral("/qm/ulv/") + interfaceLanguage()
                              + QStringLiteral(".qm"));
    app->installTranslator(ulvTranslator.get());

    auto window = std::make_unique<ULVControler>();
    window->show();
    window->restoreAutosaved();
    for (const QString &file : files)
        window->loadFile(file);

    app->setActivationWindow(window.get(), true);
    QObject::connect(app.get(), &ULVSingleApplication::messageReceived, window.get(), &ULVControler::loadFile);

    const int result = app->exec();
    window.reset();
    ulvTranslator.reset();
    qtTranslator.reset();
    app.reset();
    return result;
}
