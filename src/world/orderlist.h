// A factory's order list: one count byte per unit type, compared as
// signed. The window thread changes the counts through the display copy,
// which carries the factory's own list, while the game thread reads and
// changes them; every access goes through these atomic byte forms, and a
// change that depends on the count read is one atomic step, so that
// neither thread's change is lost. The counts of a person's factories are
// that player's own: only the owner's machine fills them, and the orders
// they lead to reach the others as game messages.
#pragma once

#include "platform/types.h"

i8 GetOrderCount(const u8* orderList, i32 type);
void SetOrderCount(u8* orderList, i32 type, i8 count);
// One more when the count is below the limit; 1 when raised.
int RaiseOrderCount(u8* orderList, i32 type, i8 limit);
// One fewer when the count is above 0; 1 when lowered.
int LowerOrderCount(u8* orderList, i32 type);
// A negative count becomes 0; the count as it then stands.
i8 ClearNegativeOrderCount(u8* orderList, i32 type);
// Sets every count to 0.
void ClearOrderList(u8* orderList);
// Copies a whole list count by count.
void CopyOrderList(u8* to, const u8* from);

// A removed factory's list stays allocated while a display copy can still
// lead to it, so that an open menu or a click on it never reaches freed
// memory: the game thread numbers its hand-overs of the display copies,
// the window thread says which hand-over its copies come from, and a list
// is freed once they come from one made after its factory was removed.
// The rest go when the unit list is freed at the end of the game. Null is
// ignored.
void RetireOrderList(u8* orderList);
void FreeRetiredOrderLists();
// How many removed factories' lists are kept.
i32 CountRetiredOrderLists();
// Game thread, as it stages the display copies: frees the lists that no
// copy can lead to any more; the number of this hand-over.
u32 NoteOrderListHandOver();
// Window thread, having taken the copies of that hand-over.
void TakeOrderListHandOver(u32 handOver);
