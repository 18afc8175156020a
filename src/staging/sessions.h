// The session screen: the sessions of this program that the provider
// finds, kept fresh in the background, and hosting or joining one on the
// way to the lobby.
#pragma once

#include "staging/stagingdata.h"

struct HostNetSessionDescType;

// The whole list with its count, as the searches fill it.
struct SessionListCopyType {
    SessionEntryType entries[SESSION_LIST_SIZE];
    i32 count;
};

enum : i32 {
    SESSIONS_PANEL_TITLE,
    SESSIONS_PANEL_LIST,
    SESSIONS_PANEL_CREATE,
    SESSIONS_PANEL_JOIN,
    SESSIONS_PANEL_BACK,
    SESSIONS_PANEL_MAINMENU,
    SESSIONS_PANEL_DIAL,
};
enum : i32 { SESSION_LIST_ROWS = 13, SESSION_REFRESH_FRAMES = 30, SESSION_NAME_WIDTH = 286 };
enum : u32 { SESSION_SEARCH_LIMIT_MS = 30000, SESSION_DIAL_LIMIT_MS = 60000, SESSION_DIAL_STEP_MS = 500 };

// Tick of the last click on a session row; frames since the last refresh.
extern u32 lastSessionClickTick;
extern i32 sessionRefreshFrames;

// A blocking search behind the message box (a dial with a modem); 1 when
// the list changed.
int BuildSessionList();
// One step of the background search; 1 when the list changed.
int RefreshSessionList();
void StopSessionRefresh();
// Appends each session reported to the list copy in context, but for
// locked ones and beyond the list's 50; names are cut to 31 characters.
int SessionEnumCallback(const HostNetSessionDescType* session, u32* timeoutMs, u32 flags, void* context);
// A row of the list: "name [players / maximum] (vMajor.minor)".
void FormatSessionRow(char* out, u32 size, i32 index);

void StagingEnter_Sessions();
void StagingExit_Sessions();
i32 StagingFadeIn_Sessions();
i32 StagingFadeOut_Sessions();
void StagingRun_Sessions();
i32 StagingMessage_Sessions(u32 msg, u32 wParam, u32 lParam);

void SessionsPanel_Title(i32 age);
void SessionsPanel_List(i32 age);
void SessionsPanel_Create(i32 age);
void SessionsPanel_Join(i32 age);
void SessionsPanel_Back(i32 age);
void SessionsPanel_MainMenu(i32 age);
void SessionsPanel_Dial(i32 age);
