#include "ui/selection.h"

#include "platform/mem.h"

i32 numSelectedUnits;
u32 selectedUnits[MAX_SELECTED_UNITS];
i16 bandRect[4];
u8 bandActive;

int IsUnitSelected(u32 guid)
{
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (selectedUnits[i] == guid)
            return 1;
    return 0;
}

SelectedUnitType* unitGroups[UNIT_GROUP_COUNT];

SelectedUnitType* AppendToUnitGroup(i32 n, u32 guid)
{
    SelectedUnitType* node = (SelectedUnitType*)AllocMem(sizeof(SelectedUnitType), "UnitGroup", __FILE__, __LINE__);
    if (!node)
        return nullptr;
    node->guid = guid;
    node->next = nullptr;
    SelectedUnitType** link = &unitGroups[n];
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

void FreeUnitGroup(i32 n)
{
    while (unitGroups[n]) {
        SelectedUnitType* node = unitGroups[n];
        unitGroups[n] = node->next;
        FreeMem(node);
    }
}

void FreeUnitGroups()
{
    for (i32 n = 0; n < UNIT_GROUP_COUNT; n++)
        FreeUnitGroup(n);
}
