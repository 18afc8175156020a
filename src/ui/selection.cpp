#include "ui/selection.h"

i32 numSelectedUnits;
u32 selectedUnits[MAX_SELECTED_UNITS];

int IsUnitSelected(u32 guid)
{
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (selectedUnits[i] == guid)
            return 1;
    return 0;
}
