// Filling the handler table with the orders' handlers, and the dispatch of
// a frame's messages with the check of who may send them.
#pragma once

#include "session/msgdispatch.h"

void InitMessageHandlers();
// Dispatches count records of the inbox, markers left out, as remote messages.
void DispatchFrameMessages(i32 count);
