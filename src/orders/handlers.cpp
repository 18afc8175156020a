#include "orders/handlers.h"

#include "game/gamethread.h"
#include "game/gametick.h"
#include "game/globals.h"
#include "game/players.h"
#include "platform/debug.h"

// Stand-in until the unit orders are built: the order is taken and does nothing.
static u32 HandleOrderStandIn(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)message, (void)result, (void)isLocal;
    return 1;
}

#define ORDER_HANDLER_STAND_IN(name)                                                                                   \
    u32 name(GameMessageType* message, i32* result, u32 isLocal)                                                       \
    {                                                                                                                  \
        return HandleOrderStandIn(message, result, isLocal);                                                           \
    }

ORDER_HANDLER_STAND_IN(MessageExHandler_Attack)
ORDER_HANDLER_STAND_IN(MessageExHandler_Build)
ORDER_HANDLER_STAND_IN(MessageExHandler_LayMine)
ORDER_HANDLER_STAND_IN(MessageExHandler_Move)
ORDER_HANDLER_STAND_IN(MessageExHandler_Occupy)
ORDER_HANDLER_STAND_IN(MessageExHandler_Leave)
ORDER_HANDLER_STAND_IN(MessageExHandler_Patrol)
ORDER_HANDLER_STAND_IN(MessageExHandler_Pickup)
ORDER_HANDLER_STAND_IN(MessageExHandler_PlaceBomb)
ORDER_HANDLER_STAND_IN(MessageExHandler_Protect)
ORDER_HANDLER_STAND_IN(MessageExHandler_Repair)
ORDER_HANDLER_STAND_IN(MessageExHandler_Return)
ORDER_HANDLER_STAND_IN(MessageExHandler_Stop)
ORDER_HANDLER_STAND_IN(MessageExHandler_Order)
ORDER_HANDLER_STAND_IN(MessageExHandler_CancelOrder)
ORDER_HANDLER_STAND_IN(MessageExHandler_SelfDestruct)
ORDER_HANDLER_STAND_IN(MessageExHandler_Hack)
ORDER_HANDLER_STAND_IN(MessageExHandler_ClearMine)
ORDER_HANDLER_STAND_IN(MessageExHandler_Capture)
ORDER_HANDLER_STAND_IN(MessageExHandler_Sell)
ORDER_HANDLER_STAND_IN(MessageExHandler_Cancel)

u32 MessageExHandler_Pause(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)message, (void)result, (void)isLocal;
    pauseRequest = 1;
    return 1;
}

u32 MessageExHandler_Quit(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)message, (void)result, (void)isLocal;
    gameThreadRunning = 0;
    return 1;
}

u32 MessageExHandler_Unsupported(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    if (messageLog)
        DebugPrintf("NetMsg@%d: Unsupported message %d\n", gframecount.load(), message->id);
    return 1;
}

static int IsPlayerIndex(u32 index)
{
    return index < MAX_PLAYERS;
}

static void SetAlliance(u32 player, u32 other, u32 allied)
{
    if (IsPlayerIndex(other))
        players[player].allies[other] = (u8)allied;
}

// Subtypes: 0 eliminated, 1 alliance, 2 leaves after a frame, 3 finished.
u32 MessageExHandler_System(GameMessageType* message, i32* result, u32 isLocal)
{
    (void)result, (void)isLocal;
    u32 player = message->data[1];
    if (!IsPlayerIndex(player)) {
        DebugPrintf("MessageExHandler_System: No player #%u\n", player);
        return 1;
    }
    switch (message->data[0]) {
    case SYSMSG_ELIMINATED:
        DestroyPlayerUnits((i32)player);
        players[player].eliminated = 1;
        break;
    case SYSMSG_ALLIANCE:
        SetAlliance(player, message->data[2], message->data[3]);
        break;
    case SYSMSG_LEAVE:
        players[player].leaveFrame = (i32)message->data[2];
        break;
    case SYSMSG_FINISHED:
        players[player].finished = 1;
        break;
    }
    return 1;
}
