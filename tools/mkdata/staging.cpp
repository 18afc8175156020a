// The staging screens' pictures and the demo roster and address book.
#include "mkdata.h"

#include <algorithm>
#include <cstring>

enum : int { BACK_WIDTH = 640, BACK_HEIGHT = 480, BITS_WIDTH = 128, BITS_HEIGHT = 40, CUT = 32, BORDER = 8 };
// Both markers lie far above the largest border offset, 4, so a pixel holding one can't be
// mistaken for a border colour.
enum : u8 { OUTSIDE = 0xFE, UNTOUCHED = 0xFF };

// The border's colour offsets from its outer edge inwards.
static const u8 borderProfile[BORDER] = {4, 4, 3, 2, 1, 1, 1, 1};

// The clamp gives distances past 7 the innermost offset and negative ones the outermost, though
// the callers here pass 0 to 7.
static u8 Profile(int distance)
{
    return borderProfile[std::clamp(distance, 0, BORDER - 1)];
}

// A dark blue-grey ramp, brighter rows for the frame and the grid.
static std::vector<u8> BackPalette()
{
    std::vector<u8> palette;
    // The top entry is (70, 100, 140); the frame's index 220 comes out as (60, 86, 120).
    for (int i = 0; i < 256; i++)
        palette.insert(palette.end(), {(u8)(i * 70 / 255), (u8)(i * 100 / 255), (u8)(i * 140 / 255)});
    return palette;
}

static u8 BackIndex(int x, int y)
{
    // The edge tests come before the grid test because x = 0 is also a multiple of 40 and would
    // otherwise turn the outer frame into grid.
    int fromEdge = std::min({x, y, BACK_WIDTH - 1 - x, BACK_HEIGHT - 1 - y});
    if (fromEdge < 3)
        return 220;
    if (fromEdge == 6)
        return 150;
    if (x % 40 == 0 || y % 40 == 0)
        return 70;
    // A diagonal ramp from 30 at (0, 0) to 30 + 1118 * 30 / 1120 = 59 at (639, 479), which keeps
    // it below the grid's 70.
    return (u8)(30 + (x + y) * 30 / (BACK_WIDTH + BACK_HEIGHT));
}

std::vector<u8> MakeStagingBackground()
{
    std::vector<u8> pixels;
    for (int y = 0; y < BACK_HEIGHT; y++)
        for (int x = 0; x < BACK_WIDTH; x++)
            pixels.push_back(BackIndex(x, y));
    return MakeBmp8(BACK_WIDTH, BACK_HEIGHT, pixels, BackPalette());
}

// A cut corner's pixel: outside the diagonal, a border band along it, the panel beyond.
static u8 CutPixel(int distance)
{
    if (distance < 0)
        return OUTSIDE;
    return distance < BORDER ? Profile(distance) : (u8)UNTOUCHED;
}

// The distance inside the panel from the diagonal of corner 1, 3, 7 or 9 (negative outside).
static int CutDistance(int corner, int c, int r)
{
    // Corners 0 to 3 stand for 1, 3, 7 and 9 as on a number pad: the first two keep the panel
    // above the diagonal, the last two below it.
    switch (corner) {
    case 0:
        // Row 0 lies wholly inside; the general formula would give -1 at c = 0 and mark that pixel
        // OUTSIDE. Row 1 starts at -2, so its first two pixels are outside.
        return r == 0 ? c : c - r - 1;
    case 1:
        return r == 0 ? CUT - 1 - c : CUT - r - 1 - c;
    case 2:
        return c - (CUT - r) - 1;
    default:
        return r - 1 - c;
    }
}

// An 8 x 8 border corner: the nearer of the two outer edges decides.
static u8 BorderCorner(int c, int r, bool right, bool bottom)
{
    // For the bottom right corner, c = 5 and r = 4 are 2 and 3 from the edges, so 2 wins and the
    // offset is 3.
    return Profile(std::min(right ? BORDER - 1 - c : c, bottom ? BORDER - 1 - r : r));
}

std::vector<u8> MakeStagingPanelBits()
{
    // The four cut corners fill the top 32 rows side by side, and the border pieces share the 8
    // rows below. Pixels that no piece covers stay 0.
    std::vector<u8> bits(BITS_WIDTH * BITS_HEIGHT, 0);
    auto at = [&](int x, int y) -> u8& { return bits[(std::size_t)(y * BITS_WIDTH + x)]; };
    for (int corner = 0; corner < 4; corner++)
        for (int r = 0; r < CUT; r++)
            for (int c = 0; c < CUT; c++)
                at(corner * CUT + c, r) = CutPixel(CutDistance(corner, c, r));
    for (int r = 0; r < BORDER; r++) {
        for (int c = 0; c < BORDER; c++) {
            at(c, CUT + r) = BorderCorner(c, r, false, true);
            at(16 + c, CUT + r) = BorderCorner(c, r, true, true);
            at(40 + c, CUT + r) = BorderCorner(c, r, false, false);
            at(56 + c, CUT + r) = BorderCorner(c, r, true, false);
        }
        // The straight edges need just one line of pixels each: bottom and top are columns 8 and
        // 48, left and right are runs of 8 in the first border row. Bottom and right count
        // backwards because their outer edge comes last.
        at(8, CUT + r) = Profile(BORDER - 1 - r);
        at(48, CUT + r) = Profile(r);
        at(24 + r, CUT) = Profile(r);
        at(32 + r, CUT) = Profile(BORDER - 1 - r);
    }
    std::vector<u8> palette;
    // With a plain grey ramp each index is its own grey level, so offsets and markers read the
    // same as index or colour.
    for (int i = 0; i < 256; i++)
        palette.insert(palette.end(), {(u8)i, (u8)i, (u8)i});
    return MakeBmp8(BITS_WIDTH, BITS_HEIGHT, bits, palette);
}

// Overwrites four bytes in place, lowest first; the caller must make sure that offset + 4 fits in
// the file.
static void PutLittle32(std::vector<u8>& file, std::size_t offset, u32 value)
{
    for (int i = 0; i < 4; i++)
        file[offset + i] = (u8)(value >> (8 * i));
}

// Copies at most 31 bytes, so a 32-byte field keeps a terminating zero, provided that the file was
// zeroed beforehand.
static void PutName(std::vector<u8>& file, std::size_t offset, const std::string& name)
{
    std::memcpy(file.data() + offset, name.data(), std::min<std::size_t>(name.size(), 31));
}

std::vector<u8> MakeStagingData(const std::vector<DemoProfileType>& profiles,
                                const std::vector<DemoAddressType>& addresses)
{
    // The tables adjoin: 8 + 50 * 96 = 4808 is where the address count goes, and 4812 + 50 * 64 =
    // 8012 is the file's size. A change to one record size or limit moves everything after it.
    enum : std::size_t { ROSTER_AT = 8, ROSTER_RECORD = 96, BOOK_COUNT_AT = 4808, BOOK_AT = 4812, BOOK_RECORD = 64 };
    std::vector<u8> file(8012, 0);
    PutLittle32(file, 0, 1);
    PutLittle32(file, 4, (u32)profiles.size());
    // A 51st profile would start at 4808 and overwrite the address book, hence the limit.
    for (std::size_t i = 0; i < profiles.size() && i < 50; i++) {
        std::size_t at = ROSTER_AT + i * ROSTER_RECORD;
        PutName(file, at, profiles[i].name);
        for (int k = 0; k < 8; k++)
            PutLittle32(file, at + 32 + 4 * k, (u32)profiles[i].statistics[k]);
    }
    PutLittle32(file, BOOK_COUNT_AT, (u32)addresses.size());
    for (std::size_t i = 0; i < addresses.size() && i < 50; i++) {
        PutName(file, BOOK_AT + i * BOOK_RECORD, addresses[i].address);
        PutName(file, BOOK_AT + i * BOOK_RECORD + 32, addresses[i].name);
    }
    return file;
}

const std::vector<DemoProfileType> demoProfiles = {
    {"Commander Vale", {9, 7, 1, 212, 148, 41500, 38250, 131}},
    {"Rook", {3, 0, 2, 25, 90, 6000, 7400, 38}},
};
const std::vector<DemoAddressType> demoAddresses = {
    {"Automatic search", "Search for existing games"},
    {"127.0.0.1", "This machine"},
};

int WriteDemoStaging(const std::string& root)
{
    std::vector<u8> back = MakeStagingBackground(), bits = MakeStagingPanelBits();
    std::vector<u8> data = MakeStagingData(demoProfiles, demoAddresses);
    // The first write that fails skips the rest and makes the result 0; files written before it
    // stay.
    return WriteDemoFile(root, "data/netback8.bmp", back.data(), back.size()) &&
           WriteDemoFile(root, "data/netbits.bmp", bits.data(), bits.size()) &&
           WriteDemoFile(root, "saves/staging.dat", data.data(), data.size());
}
