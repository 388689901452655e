#include "ulvproperties.h"

ULVProperties::ULVProperties(int kind)
    : m_kind(kind)
{
}
