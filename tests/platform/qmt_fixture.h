// A data root for the picture and font tests, with helpers to place files
// and to see what the pool still holds.
#pragma once

#include "dataroot.h"
#include "platform/datafile.h"
#include "platform/vbk/vbkdisplay.h"

#include <string>
#include <vector>

struct PictureTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        discSearchCount = DISC_SEARCH_LIMIT; // no disc to look for
        rgb555 = 0;
    }
    void Put(const std::string& name, const std::vector<u8>& bytes) const
    {
        root.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    static int UsedPoolBlocks()
    {
        int used = 0;
        for (int i = 0; i <= memLastRecord; i++)
            used += memRecords[i].used;
        return used;
    }
    // What went to the debugger output since the last call.
    std::string Reported()
    {
        std::string text = capture.Joined();
        capture.reports.clear();
        return text;
    }
};

// A palette of 256 red, green, blue entries, grey except where set.
inline std::vector<u8> GreyPalette()
{
    std::vector<u8> palette(768);
    for (int i = 0; i < 768; i++)
        palette[i] = (u8)(i / 3);
    return palette;
}

// A file's bytes with a 32-bit value written at an offset.
inline std::vector<u8> Patched32(std::vector<u8> bytes, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (u8)(value >> 8 * i);
    return bytes;
}

inline std::vector<u8> Cut(std::vector<u8> bytes, std::size_t drop)
{
    bytes.resize(bytes.size() - drop);
    return bytes;
}
