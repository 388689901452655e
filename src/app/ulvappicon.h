#ifndef ULVAPPICON_H
#define ULVAPPICON_H

#include <QIcon>

// The application icon at every size drawn into the resource tree, the same
// pictures the package installs into the desktop's icon theme, so the window
// and the menu entry show one icon.
QIcon applicationIcon();

#endif // ULVAPPICON_H
