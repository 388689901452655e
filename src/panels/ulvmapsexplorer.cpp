#include "ulvmapsexplorer.h"

ULVMapsExplorer::ULVMapsExplorer()
{
    resize(150, height());
}
