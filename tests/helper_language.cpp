// Prints the interface language the program would take, as decided from this
// process's environment (system locale variables, XDG_CONFIG_HOME for the
// settings), for the first-start language tests.
#include "ulvsettings.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(interfaceLanguage()));
    return 0;
}
