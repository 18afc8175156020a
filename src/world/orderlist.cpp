#include "world/orderlist.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "world/units.h"

#include <atomic>

struct RetiredOrderListType {
    u8* orderList;
    RetiredOrderListType* next;
};

static RetiredOrderListType* retiredOrderLists;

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

void RetireOrderList(u8* orderList)
{
    if (!orderList)
        return;
    auto* node = (RetiredOrderListType*)AllocMem(sizeof(RetiredOrderListType), "Retired order list", __FILE__,
                                                 __LINE__);
    if (!node) {
        // Without room to keep it the list is lost rather than freed.
        DebugPrintf("RetireOrderList: Out of memory, an order list is kept unlisted\n");
        return;
    }
    node->orderList = orderList;
    node->next = retiredOrderLists;
    retiredOrderLists = node;
}

void FreeRetiredOrderLists()
{
    while (retiredOrderLists) {
        RetiredOrderListType* node = retiredOrderLists;
        retiredOrderLists = node->next;
        FreeMem(node->orderList);
        FreeMem(node);
    }
}
