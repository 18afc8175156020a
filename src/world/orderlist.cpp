#include "world/orderlist.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "world/units.h"

#include <atomic>

struct RetiredOrderListType {
    u8* orderList;
    u32 handOver; // the hand-overs made when its factory was removed
    RetiredOrderListType* next;
};

// The newest first.
static RetiredOrderListType* retiredOrderLists;
static std::atomic<u32> handOversMade, handOverTaken;

static std::atomic_ref<u8> CountAt(const u8* orderList, i32 type)
{
    return std::atomic_ref<u8>(const_cast<u8*>(orderList)[type]);
}

i8 GetOrderCount(const u8* orderList, i32 type)
{
    return (i8)CountAt(orderList, type).load(std::memory_order_relaxed);
}

void SetOrderCount(u8* orderList, i32 type, i8 count)
{
    CountAt(orderList, type).store((u8)count, std::memory_order_relaxed);
}

// Replaces the count with change (count) while accept (count) holds, as one
// atomic step; 1 when it was replaced.
template <typename Accept, typename Change>
static int ChangeOrderCount(u8* orderList, i32 type, Accept accept, Change change)
{
    std::atomic_ref<u8> count = CountAt(orderList, type);
    u8 seen = count.load(std::memory_order_relaxed);
    while (accept((i8)seen))
        if (count.compare_exchange_weak(seen, (u8)change((i8)seen), std::memory_order_relaxed))
            return 1;
    return 0;
}

int RaiseOrderCount(u8* orderList, i32 type, i8 limit)
{
    return ChangeOrderCount(
        orderList, type, [limit](i8 count) { return count < limit; }, [](i8 count) { return (i8)(count + 1); });
}

int LowerOrderCount(u8* orderList, i32 type)
{
    return ChangeOrderCount(
        orderList, type, [](i8 count) { return count > 0; }, [](i8 count) { return (i8)(count - 1); });
}

i8 ClearNegativeOrderCount(u8* orderList, i32 type)
{
    ChangeOrderCount(
        orderList, type, [](i8 count) { return count < 0; }, [](i8) { return (i8)0; });
    return GetOrderCount(orderList, type);
}

void ClearOrderList(u8* orderList)
{
    for (i32 type = 0; type < UNIT_ORDER_LIST_SIZE; type++)
        SetOrderCount(orderList, type, 0);
}

void CopyOrderList(u8* to, const u8* from)
{
    for (i32 type = 0; type < UNIT_ORDER_LIST_SIZE; type++)
        SetOrderCount(to, type, GetOrderCount(from, type));
}

static void FreeRetiredFrom(RetiredOrderListType** link)
{
    while (RetiredOrderListType* node = *link) {
        *link = node->next;
        FreeMem(node->orderList);
        FreeMem(node);
    }
}

// The window thread's copies come from the hand-over it took last: a list
// retired before that hand-over was made can no longer be reached. The
// lists run newest first, so from the first such one on all go.
static void FreeUnreachableOrderLists()
{
    u32 taken = handOverTaken.load();
    RetiredOrderListType** link = &retiredOrderLists;
    while (*link && (i32)(taken - (*link)->handOver) <= 0)
        link = &(*link)->next;
    FreeRetiredFrom(link);
}

void RetireOrderList(u8* orderList)
{
    if (!orderList)
        return;
    FreeUnreachableOrderLists();
    auto* node = (RetiredOrderListType*)AllocMem(sizeof(RetiredOrderListType), "Retired order list", __FILE__,
                                                 __LINE__);
    if (!node) {
        // Without room to keep it the list is lost rather than freed.
        DebugPrintf("RetireOrderList: Out of memory, an order list is kept unlisted\n");
        return;
    }
    node->orderList = orderList;
    node->handOver = handOversMade.load();
    node->next = retiredOrderLists;
    retiredOrderLists = node;
}

void FreeRetiredOrderLists()
{
    FreeRetiredFrom(&retiredOrderLists);
}

i32 CountRetiredOrderLists()
{
    i32 count = 0;
    for (const RetiredOrderListType* node = retiredOrderLists; node; node = node->next)
        count++;
    return count;
}

u32 NoteOrderListHandOver()
{
    FreeUnreachableOrderLists();
    return ++handOversMade;
}

void TakeOrderListHandOver(u32 handOver)
{
    handOverTaken = handOver;
}
