#include "ulvhtmlviewer.h"

ULVHTMLViewer::ULVHTMLViewer()
{
    setReadOnly(true);
}
