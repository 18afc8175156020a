// The briefing tests: a scratch root with the log on, a fresh pool, the
// briefing record with its rings, a caption font of known widths and game
// texts set by the test.
#pragma once

#include "frontend/briefborders.h"
#include "frontend/briefeffects.h"
#include "frontend/bricons.h"
#include "frontend/briefscript.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "mkdata/briscripts.h"
#include "mkdata/mkdata.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/scratch.h"
#include "world/sounds.h"

#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Glyphs 9 pixels wide (10 with their gap), but 'W', which is 250.
enum : u32 { TEST_GLYPH_WIDTH = 9, TEST_WIDE_GLYPH = 250 };

// Code under test works through globals, so SetUp points briefInfo at the info member and TearDown
// clears it again before the member dies. A test typically sets its texts, feeds a script through
// Read or ReadText, then looks at the rings with Effects, Icons and First and at the messages with
// Logged.
struct BriefingTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    BriefInfo info{};
    std::vector<std::string> texts; // kept alive while gameText points into them
    void SetUp() override
    {
        UseLoggedRoot(root);
        std::filesystem::create_directories(root.path + "/cache");
        discSearchCount = DISC_SEARCH_LIMIT;
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        briefInfo = &info;
        gameSave.currLevel = 1;
        players[1].hardwareType = 0;
        rgb555 = 0;
        ASSERT_EQ(InitBriefingEffects(), 1);
        InitBrIcons(); // no picture: the ring alone
        info.captionFont = TestFont();
        ASSERT_NE(info.captionFont, nullptr);
        info.nextCaption = 639;
        // SetText hands out pointers into these strings. Growing past 64 entries would move them,
        // and a short string keeps its characters inside the moved object, so its pointer in
        // gameText would dangle.
        texts.reserve(64);
        // Cleared last, so that Logged starts with what the test itself causes and not with
        // messages from the set-up.
        capture.reports.clear();
    }
    void TearDown() override
    {
        FreeBorders();
        FreeBrIcons();
        FreeBriefingEffects();
        FreePFont(info.captionFont);
        briefInfo = nullptr;
        briefingSamples = nullptr;
        // The strings belong to texts, which goes away with the fixture, so no pointer into them
        // may stay behind for the next test.
        for (const char*& text : gameText)
            text = nullptr;
        rgb555 = 0;
        players[1].hardwareType = 0;
        ShutdownMem();
        ShutdownDebug();
    }
    PFontType* TestFont() const
    {
        std::vector<DemoGlyphType> glyphs;
        // One solid row per character of the font's charset, so the width of a line follows from
        // its characters alone: five letters take 50 pixels with their gaps, while a single W is
        // wide enough to force a line break where a test wants one.
        for (const char* at = pfontCharset; *at; at++) {
            u32 width = *at == 'W' ? TEST_WIDE_GLYPH : TEST_GLYPH_WIDTH;
            glyphs.push_back({width, std::vector<u16>(width, 0xFFFF)});
        }
        std::vector<u8> file = MakePFont(1, 0xF81F, glyphs);
        root.Write("qdata/test.pfo", std::string(file.begin(), file.end()));
        return LoadPFont("qdata\\test.pfo");
    }
    void SetText(i32 number, const std::string& text)
    {
        // Setting the same number twice takes a second of the 64 reserved places; the older string
        // stays but is no longer pointed to.
        texts.push_back(text);
        gameText[number] = texts.back().c_str();
    }
    int ReadText(const std::string& text)
    {
        root.Write("maps/test.bri", text);
        return LoadBriefingScript("maps\\test.bri");
    }
    int Read(const BriScriptType& statements) { return ReadText(FormatBriScript("test", statements)); }
    std::vector<BriefingEffectType*> Effects() const
    {
        std::vector<BriefingEffectType*> effects;
        // The root is only the ring's anchor and not an effect, so the walk starts behind it and
        // stops on coming back to it. An empty ring has a root that points to itself and gives an
        // empty list.
        for (BriefingEffectType* e = info.effectRoot->next; e != info.effectRoot; e = e->next)
            effects.push_back(e);
        return effects;
    }
    std::vector<BrIcon*> Icons() const
    {
        std::vector<BrIcon*> icons;
        for (BrIcon* icon = info.iconRoot->next; icon != info.iconRoot; icon = icon->next)
            icons.push_back(icon);
        return icons;
    }
    BriefingEffectType* First() const
    {
        std::vector<BriefingEffectType*> effects = Effects();
        return effects.empty() ? nullptr : effects.front();
    }
    static std::vector<std::string> Lines(const BriefingEffectType* effect)
    {
        std::vector<std::string> lines;
        for (i32 i = 0; i < effect->lineCount; i++)
            lines.push_back(effect->lines[i]);
        return lines;
    }
    // The log lines written since, without their frame stamps.
    std::string Logged() const
    {
        std::string lines;
        // The first 8 characters are cut only from longer reports: one of 9 keeps its last
        // character, one of 8 stays whole.
        for (const std::string& report : capture.reports)
            lines += report.size() > 8 ? report.substr(8) : report;
        return lines;
    }
};

// The same with the display up, for the pictures that become surfaces.
struct BriefingDisplayTest : BriefingTest {
    void SetUp() override
    {
        BriefingTest::SetUp();
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
    }
    void TearDown() override
    {
        // Borders go while the display is still up. The base class frees them once more after
        // vbkShutdown and must then find none left.
        FreeBorders();
        vbkShutdown();
        BriefingTest::TearDown();
    }
};
