/*
 * Hands the command line unchanged to ulvStart, whose result becomes the process's exit status.
 */
#include "ulvstartup.h"

int main(int argc, char **argv)
{
    return ulvStart(argc, argv);
}
