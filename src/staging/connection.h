// The connection screen: the choice of a network service provider and its
// settings, and the connection made with them before the session screen.
#pragma once

#include "platform/types.h"

enum : i32 { CONNECTION_DIALOG_DELETE = 1, CONNECTION_DIALOG_ERROR = 2 };
enum : i32 {
    CONNECTION_PANEL_TITLE,
    CONNECTION_PANEL_PROVIDERS,
    CONNECTION_PANEL_DESCRIPTION,
    CONNECTION_PANEL_NEXT,
    CONNECTION_PANEL_BACK,
    CONNECTION_PANEL_SETTINGS,
    CONNECTION_PANEL_MAINMENU,
};
enum : i32 { STAGING_DOUBLE_CLICK_MS = 300, WRAPPED_LINE_SIZE = 256, WRAPPED_LINE_HEIGHT = 12 };

// Tick count of the last click on a provider row.
extern u32 lastProviderClickTick;

// Builds the chosen provider's address and initialises the network object
// with it; on failure opens the connection-error dialog.
int ConnectProvider();
// The text in the small green font, wrapped to the width, shown up to the
// space before its word "words" (nothing for 0, one character for 1).
void DrawWrappedText(const char* text, i32 words, i32 x, i32 y, i32 width);

void StagingEnter_Protocol();
void StagingExit_Protocol();
i32 StagingFadeIn_Protocol();
i32 StagingFadeOut_Protocol();
void StagingRun_Protocol();
i32 StagingMessage_Protocol(u32 msg, u32 wParam, u32 lParam);

void ProtocolPanel_Title(i32 age);
void ProtocolPanel_Providers(i32 age);
void ProtocolPanel_Description(i32 age);
void ProtocolPanel_Next(i32 age);
void ProtocolPanel_Back(i32 age);
void ProtocolPanel_Settings(i32 age);
void ProtocolPanel_MainMenu(i32 age);
