// Opening a network session from the staging screens: the chosen
// provider's compound address, the connection, hosting or joining a
// session of this program, the local player, and closing it again. The
// slow steps block the window thread behind a message box in the middle of
// the screen, which shows a failure for 5 seconds.
#pragma once

#include "platform/types.h"

enum : i32 { SESSION_NAME_SIZE = 32, SESSION_MAX_PLAYERS = 4, SESSION_PROTOCOL_VERSION = 0x100 };
enum : u32 { SESSION_FAILURE_MS = 5000, SESSION_JOIN_LIMIT_MS = 30000 };
enum : i32 { SESSION_BOX_LEFT = 170, SESSION_BOX_TOP = 200, SESSION_BOX_WIDTH = 300, SESSION_BOX_HEIGHT = 80 };

// The session hosted or joined, and the local player's name in it.
extern char sessionName[SESSION_NAME_SIZE];
extern char sessionPlayerName[SESSION_NAME_SIZE];

struct DPlayServiceType;

// The provider chosen on the connection screen, or null; and whether it is of the kind.
const DPlayServiceType* ChosenProvider();
int ChosenKindIs(i32 kind);

// The chosen provider's compound address in a pool block (*address; the
// caller frees it); its size, 0 when there is no provider or no room.
u32 BuildDirectPlayAddress(void** address);
int InitialiseDPlayService(const void* address, u32 size);
int CreateNewSession(i32 maxPlayers, const char* name);
// 1 when the chosen session comes from a program file identical to ours.
int CheckSessionVersion();
int JoinSession();
int AddPlayerToSession(const char* name);

// The message box: shown on both buffers of the flip chain, and taken off them.
void ShowSessionBox(const char* text);
void RemoveSessionBox();
// A busy wait on the tick count.
void WaitTicks(u32 milliseconds);
