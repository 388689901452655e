#ifndef ULVSTARTUP_H
#define ULVSTARTUP_H

// The program's entry: hands the arguments to a running instance, or installs
// the catalogues, shows the main window, opens the files named and runs the
// event loop. Returns the process exit code.
int ulvStart(int &argc, char **argv);

#endif // ULVSTARTUP_H
