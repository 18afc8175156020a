// Stand-ins until the order, build and hack menus are built: no list is
// made, a click on the row does nothing, and ExecuteAction posts only the
// orders that need no menu, test or deck point.
#include "ui/menus.h"

#include "game/gamemsg.h"
#include "game/handover.h"
#include "ui/mouse.h"

ExecutedActionType executedActions[EXECUTED_ACTION_LOG_SIZE];
i32 executedActionCount;

const char* MenuItemCaption(i32 index)
{
    (void)index;
    return nullptr;
}

void OrderMenuClick(i32 index)
{
    (void)index;
}

// What an order's parameters after the unit's GUID are.
enum : u8 { ORDER_NONE, ORDER_ALONE, ORDER_POINT, ORDER_MOVE, ORDER_TARGET, ORDER_ATTACK };

struct PlainOrderType {
    i32 message;
    // Chooses how PostPlainOrder fills the message; with ORDER_NONE the message number is not
    // used.
    u8 form;
};

// Indexed by action code, so the sequence matters and codes without a plain order still hold a
// place. Codes 4 to 7, for example, are the four order menus and post nothing.
static const PlainOrderType plainOrders[] = {
    {KRMSG_MOVE, ORDER_MOVE},
    {KRMSG_MOVEQ, ORDER_POINT},
    {KRMSG_STOP, ORDER_ALONE},
    {KRMSG_ATTACK, ORDER_ATTACK},
    {0, ORDER_NONE},
    {0, ORDER_NONE},
    {0, ORDER_NONE},
    {0, ORDER_NONE},
    {KRMSG_REPAIR, ORDER_TARGET},
    {0, ORDER_NONE},
    {KRMSG_PATROL, ORDER_POINT},
    {KRMSG_PROTECT, ORDER_TARGET},
    {KRMSG_OCCUPY, ORDER_TARGET},
    {KRMSG_LEAVE, ORDER_ALONE},
    {0, ORDER_NONE},
    {KRMSG_LAYMINE, ORDER_POINT},
    {KRMSG_PLACEBOMB, ORDER_TARGET},
    {KRMSG_PICKUP, ORDER_TARGET},
    {KRMSG_RETURN, ORDER_ALONE},
    {0, ORDER_NONE},
    {0, ORDER_NONE},
    {0, ORDER_NONE},
    {KRMSG_CLEARMINE, ORDER_TARGET},
    {KRMSG_CAPTURE, ORDER_TARGET},
    {KRMSG_SELL, ORDER_ALONE},
    {KRMSG_CANCEL, ORDER_ALONE},
};
// Derived from the table, so the range check in ExecuteAction follows when entries are added.
enum : i32 { PLAIN_ORDER_CODES = sizeof(plainOrders) / sizeof(plainOrders[0]) };

static void RecordAction(u32 unitGuid, i32 action, i32 x, i32 y, i32 screenX, i32 screenY)
{
    // The log is a ring: the count keeps rising and its remainder picks the slot, so once full,
    // the newest action overwrites the oldest. The count tells how many were made in all, not how
    // many are still held.
    executedActions[executedActionCount % EXECUTED_ACTION_LOG_SIZE] = {unitGuid, action, x, y, screenX, screenY};
    executedActionCount++;
}

static void PostPlainOrder(const PlainOrderType& order, u32 unitGuid, i32 x, i32 y, const UnitType* target)
{
    u32 targetGuid = target ? target->guid : 0;
    switch (order.form) {
    case ORDER_ALONE:
        PostGameMessage(order.message, unitGuid, 0u, 0u, 0u);
        break;
    case ORDER_POINT:
        PostGameMessage(order.message, unitGuid, (u32)x, (u32)y, 0u);
        break;
    case ORDER_MOVE:
        // The last word is all ones for this form, where a plain point order sends 0; this is why
        // the move has a form of its own.
        PostGameMessage(order.message, unitGuid, (u32)x, (u32)y, 0xFFFFFFFFu);
        break;
    case ORDER_TARGET:
        // Without a unit under the pointer the order is dropped rather than sent with a GUID of 0.
        if (target)
            PostGameMessage(order.message, unitGuid, targetGuid, 0u, 0u);
        break;
    case ORDER_ATTACK: {
        const UnitType* unit = FindDisplayUnit(unitGuid);
        // Both units must be found before their owners can be compared, and an attack on a unit of
        // the same owner is not posted.
        if (target && unit && target->owner != unit->owner)
            PostGameMessage(order.message, unitGuid, targetGuid, 1u, 1u);
        break;
    }
    default:
        break;
    }
}

void ExecuteAction(u32 unitGuid, i32 action, i32 x, i32 y, i32 screenX, i32 screenY)
{
    // Recorded before any test, so codes out of range and codes that post nothing appear in the
    // log too.
    RecordAction(unitGuid, action, x, y, screenX, screenY);
    if (action < 0 || action >= PLAIN_ORDER_CODES)
        return;
    // The target is looked up from the screen point, while the map point travels separately into
    // the message.
    PostPlainOrder(plainOrders[action], unitGuid, x, y, FindUnitOnScreen(screenX, screenY));
}
