// The staging tests: a fresh pool and debug log, the demo root's staging
// pictures, fonts, game text and roster, the 640 x 480 flipping pair on
// the manual clock, and helpers that drive the staging area frame by frame.
#pragma once

#include "frontend/menu.h"
#include "session/globals.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "staging/panels.h"
#include "staging/roster.h"
#include "staging/staging.h"
#include "staging/stagingdata.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

struct StagingTest : ::testing::Test {
    ScratchFolder root;
    TestDisplay* display = nullptr;

    void SetUp() override { Start(0); }
    // The display in 5:6:5, or in 5:5:5 with layout555.
    void Start(int layout555)
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        ASSERT_EQ(WriteDemoFolders(root.path), 1);
        ASSERT_EQ(WriteDemoFonts(root.path), 1);
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoStaging(root.path), 1);
        std::strcpy(languageName, "English");
        languageIndex = LANGUAGE_ENGLISH;
        ASSERT_EQ(LoadGameText(), 1);
        HostSetManualClock(1);
        HostAdvanceClock(10000);
        HostSetPixelFormat555(layout555);
        rgb555 = layout555;
        display = new TestDisplay;
        // Rows wider than the screen, so that every drawing path honours the pitch.
        display->MakePrimaryPair(24);
        ASSERT_NE(backBuffer, nullptr);
        screenWidth = 640, screenHeight = 480;
        InitStagingData();
        LoadStagingArea();
    }
    void TearDown() override
    {
        if (stagingArea)
            LeaveStagingArea(1);
        delete display;
        display = nullptr;
        frontBuffer = backBuffer = nullptr;
        rgb555 = 0;
        mouse = MouseType{};
        ClearKeyStates();
        ClearKeyBuffer();
        HostClipCursor(nullptr);
        menuPage = 0;
        menuFrame = 0;
        lastRosterClickTick = 0;
        InitStagingData();
        FreeGameText();
        ShutdownMem();
    }
    std::string Log() const { return root.Read("debug.log"); }

    static void Frames(int count)
    {
        for (int i = 0; i < count && stagingArea; i++)
            StagingFrame();
    }
    // Frames until the current screen runs; how many it took.
    static int FramesToRun()
    {
        int frames = 0;
        while (stagingArea && stagingArea->phase != PHASE_RUN && frames < 500) {
            StagingFrame();
            frames++;
        }
        return frames;
    }
    // Frames until the screen given is entered (at most 500); how many it took.
    static int FramesToScreen(i32 screen)
    {
        int frames = 0;
        while (stagingArea && stagingArea->screen != screen && frames < 500) {
            StagingFrame();
            frames++;
        }
        return frames;
    }
    // Enters the staging area and runs the roster screen.
    static void EnterRoster()
    {
        InitStagingArea();
        ASSERT_NE(stagingArea, nullptr);
        FramesToRun();
        ASSERT_EQ(stagingArea->phase, PHASE_RUN);
    }
    static void PointAt(i32 x, i32 y)
    {
        HostSetCursorPos(x, y);
        mouse.x = mouse.rawX = x;
        mouse.y = mouse.rawY = y;
    }
    static i32 Click(i32 x, i32 y)
    {
        PointAt(x, y);
        return StagingMessage(HMSG_LBUTTONDOWN, HMK_LBUTTON, (u32)(y << 16 | x));
    }
    static void PressEscape() { keyState[VKEY_ESCAPE] = KEY_PRESSED; }
    static void Type(const char* text)
    {
        for (const char* c = text; *c; c++)
            PushKey((u8)*c);
    }
    // A roster of count profiles named "P0", "P1", ...
    static void FillRoster(i32 count)
    {
        for (i32 i = 0; i < count; i++) {
            roster[i] = RosterEntryType{};
            std::snprintf(roster[i].name, sizeof(roster[i].name), "P%d", i);
        }
        rosterCount = count;
    }
    // The screen buffers' pixels.
    static std::vector<u16> Pixels(HostSurfaceType* surface)
    {
        std::vector<u16> pixels;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                pixels.push_back(Pixel16(surface, x, y));
        return pixels;
    }
    static int AllBlack(HostSurfaceType* surface)
    {
        for (u16 p : Pixels(surface))
            if (p)
                return 0;
        return 1;
    }
    // Pixels in the rectangle (inclusive) that differ from the screen's back copy.
    static int DrawnPixels(i32 left, i32 top, i32 right, i32 bottom)
    {
        int drawn = 0;
        for (i32 y = top; y <= bottom; y++)
            for (i32 x = left; x <= right; x++)
                drawn += Pixel16(backBuffer, x, y) != stagingArea->backCopy[y * 640 + x];
        return drawn;
    }
};
