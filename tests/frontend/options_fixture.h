// The options page on a scratch root with the demo pictures, fonts and
// game text, both display buffers and the manual clock.
#pragma once

#include "frontend/menu.h"
#include "frontend/optionpanel.h"
#include "frontend/options.h"
#include "game/gamesave.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "session/globals.h"
#include "game/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/keys.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

enum : u32 { LEFT_DOWN = 0x201, LEFT_UP = 0x202, MOUSE_MOVE = 0x200 };

struct OptionsPageTest : ::testing::Test {
    // The demo files are written once for all the cases; each case starts
    // with no save slot files.
    static inline ScratchFolder* shared;
    static void SetUpTestSuite()
    {
        shared = new ScratchFolder;
        WriteDemoFolders(shared->path);
        WriteDemoGameText(shared->path);
        WriteDemoFonts(shared->path);
        WriteDemoOptionPictures(shared->path);
    }
    static void TearDownTestSuite()
    {
        delete shared;
        shared = nullptr;
    }
    const ScratchFolder& root = *shared;
    DebugCapture debugger;
    void SetUp() override
    {
        UseLoggedRoot(root);
        for (int slot = 0; slot < SAVE_SLOT_COUNT; slot++) {
            char name[32];
            std::snprintf(name, sizeof(name), "/saves/slot%02d.sav", slot);
            std::remove((root.path + name).c_str());
        }
        CopyString(languageName, "English", sizeof(languageName));
        ASSERT_EQ(InitMem(0x400000), 1);
        LoadGameText();
        HostSetPixelFormat555(0);
        HostSetSurfacePitchPadding(6);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        HostSetManualClock(1);
        ResetGameThreadState();
        InitNetwork();
        ResetPlayers();
        networkGame = 0;
        hardware3D = 0;
        gameMode = GAMEMODE_MAINMENU;
        menuPage = MENU_OPTIONS;
        menuFrame = 0;
        mouse = MouseType{};
        optionValues[0] = optionValues[1] = 75;
        optionValues[2] = 100;
        optionValues[3] = optionValues[5] = 50;
        optionValues[6] = 40;
        restartRequest = quitRequest = 0;
        for (auto& name : saveSlotNames)
            name[0] = 0;
    }
    void TearDown() override
    {
        ExitOptionsPage();
        ReleaseOptionIcons();
        HostSetManualClock(0);
        vbkShutdown();
        HostSetSurfacePitchPadding(0);
        ShutdownMem();
    }
    // One frame of the page at (x, y), as its caller runs it.
    void Frame(i32 x, i32 y)
    {
        DrawOptionsPage(x, y);
        menuFrame++;
    }
    static int Click(u32 message, i32 x, i32 y) { return ClickOptionsPage(message, 0, (i32)((u32)y << 16 | (u32)x)); }
    static std::vector<int> Buttons() { return std::vector<int>(optionButtons, optionButtons + optionButtonCount); }
    int Logged(const std::string& text) const { return debugger.Joined().find(text) != std::string::npos; }
    // A game against the computer, on this machine player 1.
    static void ComputerGame()
    {
        gameMode = GAMEMODE_RUNNING;
        SetupComputerGamePlayers("Me", "Me", SIDE_HUMAN);
        HandOver();
    }
    // A network game of the given fighters, on this machine player 1.
    static void NetworkGame(int fighters)
    {
        gameMode = GAMEMODE_RUNNING;
        networkGame = fighters;
        ResetPlayers();
        AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
        const char* names[] = {"Ann", "Bob", "Cy", "Di"};
        for (int i = 0; i < fighters; i++)
            AddPlayer(names[i], names[i], 0, (u8)(i & 1), 10000, (u8)i, 0);
        SetLocalPlayer(1);
        HandOver();
    }
    // The players' records reach the page as a game frame hands them over.
    static void HandOver()
    {
        SnapshotDisplayState();
        PublishDisplayState();
    }
    static std::vector<GameMessageType> Outbox()
    {
        return std::vector<GameMessageType>(gameMessageOutbox, gameMessageOutbox + gameMessageOutboxCount);
    }
};
