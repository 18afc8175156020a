// The interface's tests: a fresh pool and debug log, the unit table built
// from the demo reference files, and display copies of units made by hand.
#pragma once

#include "frontend/menu.h"
#include "session/gamemsg.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/anim.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/objlib.h"
#include "staging/staging.h"
#include "support/demoroot.h"
#include "support/scratch.h"
#include "ui/camera.h"
#include "ui/chat.h"
#include "ui/cursor.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/unitsetup.h"
#include "world/level.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

// Sets up just enough global state for interface code to run without loading a mission: memory
// pool, unit table, a flat 64 x 64 map, player 1 as the local player and a clock moved by hand. A
// test places units with Show, sends mouse messages through MouseHandler with the click and drag
// helpers, then compares Selection, Group or the message outbox. Nearly all of this state is
// global, so TearDown has to undo it for the next test. A derived fixture calls this SetUp first
// and this TearDown last.
enum : u8 {
    TANK = 2,    // a ground unit of the human side that moves and attacks
    TROOPER = 0, // a troop of the human side
    TROOP_FACTORY = 33,
    GROUND_FACTORY = 34,
    ENEMY_TANK = 49,
};

struct InterfaceTest : ::testing::Test {
    ScratchFolder root;
    // Heights belong to tile corners, so 64 tiles a side need 65 values. The level only borrows
    // this buffer.
    std::vector<u16> flatHeights = std::vector<u16>(65 * 65, 0);
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        ASSERT_EQ(qmtInitObjects(), 1);
        // The reference files must be on disk before InitUnitInfo builds the table from them.
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoUnitRefs), 1);
        SetUnitInfoNames();
        InitUnitInfo();
        // Time now moves only when a test advances it, so timed behaviour does not depend on the
        // speed of the machine.
        HostSetManualClock(1);
        HostAdvanceClock(10000);
        gameMode = GAMEMODE_RUNNING;
        CopyString(languageName, "english", LANGUAGE_NAME_SIZE);
        playAreaWidth = 486;
        screenWidth = 640, screenHeight = 480;
        // The right and bottom edges are inclusive: 486 - 1 and 480 - 1.
        screenWindow = {0, 0, 485, 479};
        level.width = level.height = 64;
        level.heights = flatHeights.data();
        localPlayer = 1;
        playerCount = 3;
        // Must name the same player as localPlayer, since code may reach the record either way.
        localPlayerRecord = &players[1];
        players[1].leaveFrame = displayPlayers[1].leaveFrame = -1;
        mouseMapPoint = {10000, 10000, 0};
        displayUnitCount = 0;
        displayPaused = 0;
        gameMessageOutboxCount = 0;
        buildType = 0;
        // Marks the slots as loaded without reading a cursor file.
        for (CursorInfoType& slot : mouse.slots)
            slot.loaded = 1;
        mouse.cursorType = CURSOR_POINTER;
        InitMainGame();
        InitInput();
    }
    void TearDown() override
    {
        FreeUnitGroups();
        // The buffer dies with the fixture, so the global level must not keep pointing at it.
        level.heights = nullptr;
        for (CursorInfoType& slot : mouse.slots)
            slot.loaded = 0;
        mouse = MouseType{};
        displayUnitCount = 0;
        gameMessageOutboxCount = 0;
        menuPage = 0;
        alliancePanelOpen = 0;
        hintActive = 0;
        modalPanel = 0;
        producingCount = 0;
        ResetSidebarMenus();
        players[1] = players[2] = PlayerType{};
        for (PlayerType& player : displayPlayers)
            player = PlayerType{};
        localPlayerRecord = nullptr;
        FreeUnitInfo();
        FreeAnimatedComponents();
        SetUnitInfoNames();
        qmtDeleteAllObjects();
        qmtShutdownObjects();
        ShutdownMainGame();
        // The pool goes last, after the calls above have given back what they hold.
        ShutdownMem();
        gameMode = GAMEMODE_STARTUP;
    }
    std::string Log() const { return root.Read("debug.log"); }

    // A display copy of a unit whose screen box is (left, top)-(right, bottom).
    static UnitType& Show(u32 guid, u8 type, u8 owner, i32 left, i32 top, i32 right, i32 bottom)
    {
        // Takes the next free slot, so the caller must stay within the size of displayUnits. The
        // slot is cleared first, and the returned reference lets a test change further fields.
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        unit.guid = guid;
        unit.type = type;
        unit.owner = owner;
        unit.hitPoints = 100;
        // Points into the shared table, so it is valid only until FreeUnitInfo.
        unit.info = &unitInfo[type];
        // Each guid gets its own place, 3000 apart: guid 1 stands at x 5000, guid 2 at 8000. With
        // 1024 units to a tile the map is 65536 wide, so guids up to 21 stay on it.
        unit.x = 2000 + (i32)guid * 3000;
        unit.y = 2000;
        unit.screenBox[0] = left, unit.screenBox[1] = top, unit.screenBox[2] = right, unit.screenBox[3] = bottom;
        return unit;
    }

    // Packs y into the high and x into the low 16 bits: (100, 31) becomes 0x001F0064. A negative x
    // would overwrite the y half.
    static i32 Point(i32 x, i32 y) { return (i32)((u32)y << 16 | (u32)x); }
    static void Mouse(u32 message, i32 x, i32 y, u32 wParam = 0) { MouseHandler(message, wParam, Point(x, y)); }
    static void Click(i32 x, i32 y, u32 wParam = 0)
    {
        // The button bit is set on the press and absent on the release, while modifier keys in
        // wParam are on both.
        Mouse(HMSG_LBUTTONDOWN, x, y, wParam | HMK_LBUTTON);
        Mouse(HMSG_LBUTTONUP, x, y, wParam);
    }
    static void RightClick(i32 x, i32 y)
    {
        Mouse(HMSG_RBUTTONDOWN, x, y, HMK_RBUTTON);
        Mouse(HMSG_RBUTTONUP, x, y);
    }
    static void Drag(i32 x0, i32 y0, i32 x1, i32 y1, u32 wParam = 0)
    {
        Mouse(HMSG_LBUTTONDOWN, x0, y0, wParam | HMK_LBUTTON);
        // The move still carries the button bit, which tells a drag from a plain move.
        Mouse(HMSG_MOUSEMOVE, x1, y1, wParam | HMK_LBUTTON);
        Mouse(HMSG_LBUTTONUP, x1, y1, wParam);
    }
    static std::vector<u32> Selection() { return std::vector<u32>(selectedUnits, selectedUnits + numSelectedUnits); }
    static std::vector<u32> Group(i32 n)
    {
        std::vector<u32> guids;
        // A group is a null-terminated list, so an empty group gives an empty vector.
        for (SelectedUnitType* node = unitGroups[n]; node; node = node->next)
            guids.push_back(node->guid);
        return guids;
    }
};
