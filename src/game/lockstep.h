// The lockstep frame exchange: every machine executes, at the same game
// frame, every player's messages up to that player's end-of-frame marker,
// in player order.
#pragma once

#include "session/gamemsg.h"

enum : u32 { MESSAGE_WAIT_MS = 3000 };

// The tick of the last remote message taken or time-out reported.
extern u32 lastMessageTick;
extern u8 lastMessageTickSet;

// Gathers the frame's messages of every player into the inbox, each with
// its sender beside it; the number of records (markers included), or 0
// when the run flag dropped. A recording keeps the gathered messages; a
// played-back game takes none of its own, since the recording holds them.
i32 GatherFrameMessages();
// The record at the read position, which then moves on by one, and the
// player who sent it.
GameMessageType* NextFrameMessage(i32* sender = nullptr);
