// The message handlers: one per game message id, called by the dispatcher.
#pragma once

#include "session/gamemsg.h"

// Declares functions that all share one signature, so a dispatcher can reach them through a single
// function pointer type and pick one by message id. Each has two ways to hand a value back, the
// u32 it returns and the i32 behind result, and a caller must not mix them up. The message pointer
// is not const, so the type system lets a handler change the message in place. A new handler must
// keep this exact signature, and a change to it has to be made in all of them together, or the odd
// one no longer fits the common pointer type.
u32 MessageExHandler_Attack(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Build(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_LayMine(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Move(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Occupy(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Leave(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Patrol(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Pickup(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_PlaceBomb(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Protect(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Repair(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Return(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Stop(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Order(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Pause(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Quit(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_CancelOrder(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_SelfDestruct(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Hack(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_ClearMine(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Capture(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_System(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Sell(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Cancel(GameMessageType* message, i32* result, u32 isLocal);
u32 MessageExHandler_Unsupported(GameMessageType* message, i32* result, u32 isLocal);
