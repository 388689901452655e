/*
 * Runs the command line program and returns the result of ulvCliMain() as the exit code.
 */
#include "ulvcli.h"

int main(int argc, char **argv)
{
    return ulvCliMain(argc, argv);
}
