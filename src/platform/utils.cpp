/*
 * Computes a table-driven CRC of the running program's file, builds sorted lists of file names,
 * and tints palettes by way of hue, saturation and value. InitCrcTable must fill crcTable before
 * UpdateCrc or CalcExeCrc is called, since neither fills it. File lists are chains of heap nodes
 * that the caller gives back to FreeFileList. The palette code converts each colour to HSV, scales
 * the three bytes and converts back before it builds the shade table.
 */
#include "platform/utils.h"

#include "host/files.h"
#include "host/process.h"
#include "platform/debug.h"
#include "render/raster/pelvane.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

u32 crcTable[256];
u32 exeCrc;

void InitCrcTable()
{
    for (u32 i = 0; i < 256; i++) {
        // Entry i is what eight single-bit steps make of i in the top byte. For i = 1 the bit
        // reaches the top after seven shifts and falls out on the eighth, which leaves the
        // polynomial itself.
        u32 c = i << 24;
        for (int bit = 0; bit < 8; bit++)
            c = (c & 0x80000000u) ? (c << 1) ^ CRC_POLYNOMIAL : c << 1;
        crcTable[i] = c;
    }
}

u32 UpdateCrc(u32 crc, const u8* bytes, i32 length)
{
    for (i32 i = 0; i < length; i++)
        crc = (crc << 8) ^ crcTable[(crc >> 24) ^ bytes[i]];
    return crc;
}

// 1 with the CRC of the running program's file.
static int ReadRunningFileCrc(u32* crc)
{
    char path[4096];
    std::FILE* file = HostGetProgramPath(path, sizeof(path)) ? std::fopen(path, "rb") : nullptr;
    if (!file) {
        DebugPrintf("** COULD NOT OPEN EXE FOR CRC CALCULATION **\n");
        return 0;
    }
    u8 block[CRC_BLOCK_SIZE];
    *crc = 0;
    std::size_t got;
    // Each block carries on from the CRC of the one before, so the result doesn't depend on the
    // block size.
    while ((got = std::fread(block, 1, sizeof(block), file)) > 0)
        *crc = UpdateCrc(*crc, block, (i32)got);
    std::fclose(file);
    return 1;
}

// The file does not change while the program runs: it is read once,
// however often the program starts its game within the one process.
void CalcExeCrc()
{
    static u32 crcOfRunningFile;
    static int runningFileRead;
    // The flag stays 0 after a failure, so a later call tries the file again.
    if (!runningFileRead)
        runningFileRead = ReadRunningFileCrc(&crcOfRunningFile);
    exeCrc = runningFileRead ? crcOfRunningFile : 0;
    if (runningFileRead)
        DebugPrintf("EXE CRC = 0x%x\n", exeCrc);
}

struct FileListBuildType {
    FileListType* first;
    FileListType* last;
};

static void AppendFileNode(const char* name, void* context)
{
    FileListBuildType* build = (FileListBuildType*)context;
    // The parentheses zero the node, so next is null and the newest node always ends the list.
    // Names longer than 259 characters are cut.
    FileListType* node = new FileListType();
    CopyString(node->name, name, sizeof(node->name));
    if (build->last)
        build->last->next = node;
    else
        build->first = node;
    build->last = node;
}

// Puts the names in ascending order without regard to case; the nodes stay
// where they are and their names move.
static void SortFileNames(FileListType* first)
{
    std::vector<FileListType*> nodes;
    for (FileListType* node = first; node; node = node->next)
        nodes.push_back(node);
    // After pass i, node i holds the smallest name of those left. Writing i + 1 < size, not i <
    // size - 1, keeps the unsigned count from wrapping on an empty list.
    for (std::size_t i = 0; i + 1 < nodes.size(); i++)
        for (std::size_t j = i + 1; j < nodes.size(); j++)
            if (strcasecmp(nodes[j]->name, nodes[i]->name) < 0) {
                char held[sizeof(nodes[i]->name)];
                std::memcpy(held, nodes[i]->name, sizeof(held));
                std::memcpy(nodes[i]->name, nodes[j]->name, sizeof(held));
                std::memcpy(nodes[j]->name, held, sizeof(held));
            }
}

FileListType* GetFileList(const char* pattern)
{
    FileListBuildType build = {nullptr, nullptr};
    if (HostFindFiles(pattern, AppendFileNode, &build) <= 0)
        return nullptr;
    SortFileNames(build.first);
    return build.first;
}

void FreeFileList(FileListType* first)
{
    while (first) {
        // The link is read before its node is deleted; a null list is simply skipped.
        FileListType* next = first->next;
        delete first;
        first = next;
    }
}

void RGBToHSV(u8 r, u8 g, u8 b, u8* h, u8* s, u8* v)
{
    double red = r / 255.0, green = g / 255.0, blue = b / 255.0;
    double max = std::fmax(red, std::fmax(green, blue));
    double min = std::fmin(red, std::fmin(green, blue));
    double saturation = max != 0 ? (max - min) / max : 0;
    double hue = 0;
    // A grey has max equal to min, so this test also keeps the divisions by d from dividing by
    // zero; its hue stays 0.
    if (saturation != 0) {
        double d = max - min;
        if (red == max)
            hue = (green - blue) / d;
        else if (green == max)
            hue = 2 + (blue - red) / d;
        else
            hue = 4 + (red - green) / d;
        hue *= 60;
        // Reds that lean to blue come out negative: 255, 0, 128 gives about -30 degrees, stored as
        // 330 on the circle, which is byte 233.
        if (hue < 0)
            hue += 360;
    }
    *h = (u8)(255 * hue / 360);
    *s = (u8)(255 * saturation);
    *v = (u8)(255 * max);
}

void HSVToRGB(u8 h, u8 s, u8 v, u8* r, u8* g, u8* b)
{
    double hue = h * 360.0 / 255, saturation = s / 255.0, value = v / 255.0;
    double red = value, green = value, blue = value;
    if (saturation != 0) {
        int i = (int)std::floor(hue / 60);
        double f = hue / 60 - i;
        double p = value * (1 - saturation);
        double q = value * (1 - saturation * f);
        double t = value * (1 - saturation * (1 - f));
        // One row for each sixth of the circle: p is the lowest channel, q one that falls across
        // the sixth and t one that rises. Hue byte 170 is 240 degrees, so i = 4 and f = 0; at full
        // saturation and value that gives pure blue.
        const double rows[6][3] = {{value, t, p}, {q, value, p}, {p, value, t},
                                   {p, q, value}, {t, p, value}, {value, p, q}};
        red = green = blue = 0;
        if (i >= 0 && i < 6) {
            red = rows[i][0];
            green = rows[i][1];
            blue = rows[i][2];
        }
    }
    *r = (u8)(red * 255);
    *g = (u8)(green * 255);
    *b = (u8)(blue * 255);
}

enum : int { TINTED_COLOURS = 256 };

static u8 ScaleComponent(u8 value, i32 scale)
{
    // The product is taken in 32 bits and clamped before it is narrowed: 200 at scale 24 gives
    // 300, stored as 255.
    i32 scaled = value * scale / 16;
    return (u8)(scaled > 255 ? 255 : scaled < 0 ? 0 : scaled);
}

static void AdjustColourHSV(u8* rgb, i32 hueScale, i32 saturationScale, i32 valueScale)
{
    u8 hue, saturation, value;
    RGBToHSV(rgb[0], rgb[1], rgb[2], &hue, &saturation, &value);
    HSVToRGB(ScaleComponent(hue, hueScale), ScaleComponent(saturation, saturationScale),
             ScaleComponent(value, valueScale), &rgb[0], &rgb[1], &rgb[2]);
}

void AdjustPaletteHSV(const u8* palette, i32 hueScale, i32 saturationScale, i32 valueScale, u16* shadeTable, u8 red,
                      u8 green, u8 blue)
{
    u8 base[3] = {red, green, blue};
    AdjustColourHSV(base, hueScale, saturationScale, valueScale);
    // The tint is applied to a copy, so the caller's palette of 768 bytes stays as it was and can
    // be tinted afresh with other scales.
    u8 adjusted[TINTED_COLOURS * 3];
    std::memcpy(adjusted, palette, sizeof(adjusted));
    for (int i = 0; i < TINTED_COLOURS; i++)
        AdjustColourHSV(&adjusted[i * 3], hueScale, saturationScale, valueScale);
    buildShadeTable(adjusted, shadeTable, base[0], base[1], base[2]);
}

i32 GetCPUSpeed()
{
    return 0;
}
