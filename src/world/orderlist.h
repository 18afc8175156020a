// A factory's order list: one count byte per unit type, compared as
// signed. The window thread changes the counts through the display copy,
// which carries the factory's own list, while the game thread reads them;
// every access goes through these atomic byte forms. The counts are the
// owner's local state and take no part in any check of the lockstep.
#pragma once

#include "platform/types.h"

i8 GetOrderCount(const u8* orderList, i32 type);
void SetOrderCount(u8* orderList, i32 type, i8 count);
// Sets every count to 0.
void ClearOrderList(u8* orderList);
// Copies a whole list count by count.
void CopyOrderList(u8* to, const u8* from);

// A removed factory's list stays allocated until the unit list is freed
// at the end of the game, so that a display copy, an open menu or a click
// on it never reaches freed memory. Null is ignored.
void RetireOrderList(u8* orderList);
void FreeRetiredOrderLists();
