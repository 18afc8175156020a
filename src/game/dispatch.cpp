#include "game/dispatch.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "game/lockstep.h"
#include "session/players.h"
#include "game/record.h"
#include "world/units.h"
#include "orders/handlers.h"
#include "orders/orderrules.h"
#include "platform/debug.h"

struct HandlerEntryType {
    i32 id;
    GameMessageHandlerType handler;
};

static const HandlerEntryType handlerEntries[] = {
    {KRMSG_ATTACK, MessageExHandler_Attack},
    {KRMSG_BUILD, MessageExHandler_Build},
    {KRMSG_LAYMINE, MessageExHandler_LayMine},
    {KRMSG_MOVE, MessageExHandler_Move},
    {KRMSG_OCCUPY, MessageExHandler_Occupy},
    {KRMSG_LEAVE, MessageExHandler_Leave},
    {KRMSG_PATROL, MessageExHandler_Patrol},
    {KRMSG_PICKUP, MessageExHandler_Pickup},
    {KRMSG_PLACEBOMB, MessageExHandler_PlaceBomb},
    {KRMSG_PROTECT, MessageExHandler_Protect},
    {KRMSG_REPAIR, MessageExHandler_Repair},
    {KRMSG_RETURN, MessageExHandler_Return},
    {KRMSG_MOVEQ, MessageExHandler_Move},
    {KRMSG_STOP, MessageExHandler_Stop},
    {KRMSG_ORDER, MessageExHandler_Order},
    {KRMSG_PAUSE, MessageExHandler_Pause},
    {KRMSG_QUIT, MessageExHandler_Quit},
    {KRMSG_CANCELORDER, MessageExHandler_CancelOrder},
    {KRMSG_SELFDESTRUCT, MessageExHandler_SelfDestruct},
    {KRMSG_HACK, MessageExHandler_Hack},
    {KRMSG_CLEARMINE, MessageExHandler_ClearMine},
    {KRMSG_CAPTURE, MessageExHandler_Capture},
    {KRMSG_SYSTEM, MessageExHandler_System},
    {KRMSG_SELL, MessageExHandler_Sell},
    {KRMSG_CANCEL, MessageExHandler_Cancel},
};

void InitMessageHandlers()
{
    for (GameMessageHandlerType& handler : gameMessageHandlers)
        handler = MessageExHandler_Unsupported;
    gameMessageHandlers[0] = nullptr;
    for (const HandlerEntryType& entry : handlerEntries)
        gameMessageHandlers[entry.id] = entry.handler;
}

static int CarriesUnit(i32 id)
{
    return (id >= KRMSG_ATTACK && id <= KRMSG_ORDER) || (id >= KRMSG_CANCELORDER && id <= KRMSG_CLEARMINE) ||
           id == KRMSG_CAPTURE || id == KRMSG_SELL || id == KRMSG_CANCEL;
}

// Every machine runs the computer's poll alike, but only one human's
// machine posts the orders it decides: the lowest-numbered human still in
// the game. Each machine knows who is in the game at every frame, so all
// agree on the speaker, and the next one takes over on the frame the
// speaker leaves or is eliminated.
// A system message may speak only for its sender, but for the leave frame,
// which the claim of victory posts for every absent player.
static int SpeaksForOthers(const GameMessageType* message, i32 sender)
{
    if (message->id == KRMSG_SYSTEM)
        return message->data[0] != SYSMSG_LEAVE && message->data[1] != (u32)sender;
    if (message->id == KRMSG_CHAT)
        return ReadChatChunk(message).sender != (u32)sender;
    if (!CarriesUnit(message->id))
        return 0;
    const UnitType* unit = FindUnitByGuid(message->data[0]);
    return unit && !AcceptsOrdersFrom(unit->owner, sender);
}

// In a network game a player acts only for itself, and the computer's
// speaker for the computer; every machine refuses the same messages, since
// each knows who sent what.
static int IsRefusedFromSender(const GameMessageType* message, i32 sender)
{
    if (!IsSharedGame() || recordMode == RECORD_PLAYBACK || !SpeaksForOthers(message, sender))
        return 0;
    DebugPrintf("DispatchGameMessage: Refused message %d of player %d for another player (0x%x)\n", message->id, sender,
                message->data[0]);
    return 1;
}

void DispatchFrameMessages(i32 count)
{
    for (i32 i = 0; i < count; i++) {
        i32 sender = 0;
        GameMessageType* message = NextFrameMessage(&sender);
        if (!message || message->id == KRMSG_ENDFRAME || IsRefusedFromSender(message, sender))
            continue;
        i32 result = 0;
        DispatchGameMessage(message, &result, 0);
    }
}
