// Prints the resource tree the program would use from where this copy of the
// helper lies, for the resource lookup tests.
#include "ulvpaths.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::printf("%s\n", qPrintable(resourceDir()));
    return 0;
}
