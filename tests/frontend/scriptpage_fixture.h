// The script page's tests on a 64-tile level "test\\page" with the demo
// briefings' pictures, a title font, a script and a satellite picture in a
// scratch root.
#pragma once

#include "briefpage_fixture.h"
#include "pagecounts.h"
#include "frontend/briefing.h"
#include "frontend/briefmap.h"
#include "frontend/briefscript.h"
#include "frontend/bricons.h"
#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "mkdata/briscripts.h"
#include "mkdata/mkdata.h"
#include "platform/datafile.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>
#include <vector>

enum : u16 { LABEL_WHITE = 0xFFFF };
enum : u32 { GLYPH_WIDTH = 9, WIDE_GLYPH = 250 };

// The page on a 64-tile level "test\page" with its pictures, fonts and
// script in a scratch root.
struct ScriptPageTest : BriefPageFixture {
    std::vector<u16> shades = std::vector<u16>(SHADE_TABLE_ENTRIES);
    void SetUp() override
    {
        BriefPageFixture::SetUp();
        std::filesystem::create_directories(root.path + "/cache");
        discSearchCount = DISC_SEARCH_LIMIT;
        ASSERT_TRUE(WriteDemoFolders(root.path) && WriteDemoBriefings(root.path));
        WriteFont(12);
        level.width = level.height = 64;
        CopyString(level.mapPath, "test\\page.xxx", sizeof(level.mapPath));
        gameSave.currLevel = 1;
        players[1].hardwareType = 0;
        MakeNoise();
        ASSERT_EQ(AllocBriefInfo(), 1);
        WriteScript({});
        WriteSatellite(370, 370);
    }
    void TearDown() override
    {
        BriefDeactivate_Script();
        FreeBriefInfo();
        level.width = level.height = 0;
        level.mapPath[0] = 0;
        tileShadeTable = nullptr;
        optionValues[3] = 75;
        BriefPageFixture::TearDown();
    }
    // The title font: glyphs 9 pixels wide (10 with their gap), but 'W', which is 250.
    void WriteFont(u32 height)
    {
        std::vector<DemoGlyphType> glyphs;
        for (const char* at = pfontCharset; *at; at++) {
            u32 width = *at == 'W' ? WIDE_GLYPH : GLYPH_WIDTH;
            glyphs.push_back({width, std::vector<u16>(width * height, LABEL_WHITE)});
        }
        std::vector<u8> file = MakePFont(height, 0xF81F, glyphs);
        root.Write("qdata/8x12.pfo", std::string(file.begin(), file.end()));
    }
    void WriteScript(const BriScriptType& statements)
    {
        root.Write("maps/test/page.bri", FormatBriScript("test", statements));
    }
    void WriteSatellite(i32 width, i32 height)
    {
        std::vector<u16> pixels((std::size_t)width * height);
        for (std::size_t i = 0; i < pixels.size(); i++)
            pixels[i] = (u16)(0x0800 | (i % 31));
        std::vector<u8> file = MakeSb16(width, height, pixels);
        root.Write("maps/test/page_sat.sbh", std::string(file.begin(), file.end()));
    }
    // Both passes of one driver frame; the drawing pass's result.
    int Frame()
    {
        BriefUpdate_Script(1);
        return BriefUpdate_Script(0);
    }
    // Activates and runs until the script runs; the frames the opening took.
    int OpenMap()
    {
        BriefActivate_Script();
        int frames = 0;
        while (briefInfo->state != BRIEF_STATE_RUNNING && frames < 200) {
            Frame();
            frames++;
        }
        return frames;
    }
};
