/*
 * Reads the directory of a sample library and turns its entries into rows that say where each
 * sample's data lies; the PCM data itself is not loaded here. IndexSamples drives the work: it
 * opens the library, has ReadDirectory check the whole directory into a temporary vector, closes
 * the file, and then hands the rows to one of two targets. A per-library index is a new block that
 * FindSampleIndexEntry searches by name. The global target is the shared sampleIndex, where
 * FindSampleNumber turns each file name into a row number through the fixed sampleNames table.
 * Since nothing is stored until the directory has passed, a refused library leaves both targets as
 * they were.
 */
#include "platform/sfxindex.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkwave.h"

#include <strings.h>
#include <vector>

// Starts zeroed as a global, so a number that no library has supplied keeps size 0 and an empty
// name. Filled rows can lie anywhere between empty ones.
SfxIndexEntryType sampleIndex[SAMPLE_COUNT];
// Raised by one for each library entry that AddToGlobalIndex places; per-library indexes do not
// touch it.
i32 sfxSampleCount;
// Sum of the data sizes of the placed entries, in bytes, kept in step with sfxSampleCount.
u32 sfxTotalBytes;

// The number belongs to the name, not to the position in the table. The two agree at first, but
// s109b.wav stands at position 291 with number 292, while s109a.wav with number 291 comes much
// later, at position 343. Code must therefore read the sample field and not count rows. The
// numbers run from 0 to 358, which keeps each of them a valid subscript of sampleIndex.
const SampleNameType sampleNames[SAMPLE_COUNT] = {
    {"a01a01.wav", 0},    {"a01a02.wav", 1},    {"a01a03.wav", 2},    {"a01a04.wav", 3},    {"a01b01.wav", 4},
    {"a01b02.wav", 5},    {"a01b03.wav", 6},    {"a01b04.wav", 7},    {"a01c01.wav", 8},    {"a01c02.wav", 9},
    {"a01c03.wav", 10},   {"a01c04.wav", 11},   {"a03a01.wav", 12},   {"a03a02.wav", 13},   {"a03a03.wav", 14},
    {"a03a04.wav", 15},   {"a03b01.wav", 16},   {"a03b02.wav", 17},   {"a03b03.wav", 18},   {"a03b04.wav", 19},
    {"a03c01.wav", 20},   {"a03c02.wav", 21},   {"a03c03.wav", 22},   {"a03c04.wav", 23},   {"a05a01.wav", 24},
    {"a05a02.wav", 25},   {"a05a03.wav", 26},   {"a05a04.wav", 27},   {"a05b01.wav", 28},   {"a05b02.wav", 29},
    {"a05b03.wav", 30},   {"a05b04.wav", 31},   {"a05c01.wav", 32},   {"a05c02.wav", 33},   {"a05c03.wav", 34},
    {"a05c04.wav", 35},   {"a06a01.wav", 36},   {"a06a02.wav", 37},   {"a06a03.wav", 38},   {"a06b01.wav", 39},
    {"a06b02.wav", 40},   {"a06b03.wav", 41},   {"a07a01.wav", 42},   {"a07a02.wav", 43},   {"a07a03.wav", 44},
    {"a07b01.wav", 45},   {"a07b02.wav", 46},   {"a07b03.wav", 47},   {"a08a01.wav", 48},   {"a08a02.wav", 49},
    {"a08a03.wav", 50},   {"a08b01.wav", 51},   {"a08b02.wav", 52},   {"a08b03.wav", 53},   {"a09a01.wav", 54},
    {"a09a02.wav", 55},   {"a09a03.wav", 56},   {"a09b01.wav", 57},   {"a09b02.wav", 58},   {"a09b03.wav", 59},
    {"a101a.wav", 60},    {"a101b.wav", 61},    {"a101c.wav", 62},    {"a10a01.wav", 63},   {"a10a02.wav", 64},
    {"a10a03.wav", 65},   {"a10b01.wav", 66},   {"a10b02.wav", 67},   {"a10b03.wav", 68},   {"a113.wav", 69},
    {"a114.wav", 70},     {"a115.wav", 71},     {"a116.wav", 72},     {"a11a01.wav", 73},   {"a11a02.wav", 74},
    {"a11a03.wav", 75},   {"a11b01.wav", 76},   {"a11b02.wav", 77},   {"a11b03.wav", 78},   {"a12a01.wav", 79},
    {"a12a02.wav", 80},   {"a12b01.wav", 81},   {"a12b02.wav", 82},   {"a13a01.wav", 83},   {"a13a02.wav", 84},
    {"a13a03.wav", 85},   {"a13b01.wav", 86},   {"a13b02.wav", 87},   {"a13b03.wav", 88},   {"a14a01.wav", 89},
    {"a14a02.wav", 90},   {"a14b01.wav", 91},   {"a15a01.wav", 92},   {"a17a01.wav", 93},   {"d01.wav", 94},
    {"d02.wav", 95},      {"d03.wav", 96},      {"d04.wav", 97},      {"d05.wav", 98},      {"e01.wav", 99},
    {"e02.wav", 100},     {"e03.wav", 101},     {"e04.wav", 102},     {"e05.wav", 103},     {"e06.wav", 104},
    {"e07.wav", 105},     {"e08.wav", 106},     {"e09.wav", 107},     {"e10.wav", 108},     {"e11.wav", 109},
    {"e12.wav", 110},     {"e13.wav", 111},     {"e14.wav", 112},     {"e15.wav", 113},     {"f01a.wav", 114},
    {"f01b.wav", 115},    {"f01c.wav", 116},    {"f01d.wav", 117},    {"f02a.wav", 118},    {"f02b.wav", 119},
    {"f03.wav", 120},     {"f04.wav", 121},     {"f05.wav", 122},     {"f06.wav", 123},     {"f07.wav", 124},
    {"f08.wav", 125},     {"f09.wav", 126},     {"f10.wav", 127},     {"f11.wav", 128},     {"f11b.wav", 129},
    {"f12.wav", 130},     {"f13a.wav", 131},    {"f13b.wav", 132},    {"g01.wav", 133},     {"g02.wav", 134},
    {"g06.wav", 135},     {"g06a01.wav", 136},  {"g06b.wav", 137},    {"g06c.wav", 138},    {"g07.wav", 139},
    {"g08a.wav", 140},    {"g08b.wav", 141},    {"g09a.wav", 142},    {"g09b.wav", 143},    {"g11a.wav", 144},
    {"g11b.wav", 145},    {"j01.wav", 146},     {"j02.wav", 147},     {"j03.wav", 148},     {"j04.wav", 149},
    {"j05.wav", 150},     {"j06.wav", 151},     {"j07.wav", 152},     {"j08.wav", 153},     {"k12a01.wav", 154},
    {"k12a02.wav", 155},  {"k12b01.wav", 156},  {"k12b02.wav", 157},  {"k12c01.wav", 158},  {"k12c02.wav", 159},
    {"m01a01.wav", 160},  {"m02a01.wav", 161},  {"m03a01.wav", 162},  {"m04a01.wav", 163},  {"m06a01.wav", 164},
    {"m07.wav", 165},     {"m08.wav", 166},     {"m09.wav", 167},     {"m10.wav", 168},     {"m11.wav", 169},
    {"m12a01.wav", 170},  {"m12a02.wav", 171},  {"m12a03.wav", 172},  {"m12b01.wav", 173},  {"m12b02.wav", 174},
    {"m12b03.wav", 175},  {"m13a.wav", 176},    {"m13b.wav", 177},    {"m14a01.wav", 178},  {"m14a02.wav", 179},
    {"m14b01.wav", 180},  {"m14b02.wav", 181},  {"m15a.wav", 182},    {"m15b.wav", 183},    {"s01a01.wav", 184},
    {"s01a02.wav", 185},  {"s01a03.wav", 186},  {"s01a04.wav", 187},  {"s01b01.wav", 188},  {"s01b02.wav", 189},
    {"s01b03.wav", 190},  {"s01b04.wav", 191},  {"s01c01.wav", 192},  {"s01c02.wav", 193},  {"s01c03.wav", 194},
    {"s01c04.wav", 195},  {"s03a01.wav", 196},  {"s03a02.wav", 197},  {"s03a03.wav", 198},  {"s03a04.wav", 199},
    {"s03b01.wav", 200},  {"s03b02.wav", 201},  {"s03b03.wav", 202},  {"s03b04.wav", 203},  {"s03c01.wav", 204},
    {"s03c02.wav", 205},  {"s03c03.wav", 206},  {"s05a01.wav", 207},  {"s05a02.wav", 208},  {"s05b01.wav", 209},
    {"s05b02.wav", 210},  {"s05b03.wav", 211},  {"s05c01.wav", 212},  {"s05c02.wav", 213},  {"s05c03.wav", 214},
    {"s06a01.wav", 215},  {"s06a02.wav", 216},  {"s06a03.wav", 217},  {"s06b01.wav", 218},  {"s06b02.wav", 219},
    {"s06b03.wav", 220},  {"s07a01.wav", 221},  {"s07a02.wav", 222},  {"s07a03.wav", 223},  {"s07b01.wav", 224},
    {"s07b02.wav", 225},  {"s07b03.wav", 226},  {"s08a01.wav", 227},  {"s08a02.wav", 228},  {"s08a03.wav", 229},
    {"s08b01.wav", 230},  {"s08b02.wav", 231},  {"s08b03.wav", 232},  {"s09a01.wav", 233},  {"s09a02.wav", 234},
    {"s09a03.wav", 235},  {"s09b01.wav", 236},  {"s09b02.wav", 237},  {"s09b03.wav", 238},  {"s101a.wav", 239},
    {"s101b.wav", 240},   {"s101c.wav", 241},   {"s10a01.wav", 242},  {"s10a02.wav", 243},  {"s10a03.wav", 244},
    {"s10b01.wav", 245},  {"s10b02.wav", 246},  {"s10b03.wav", 247},  {"s11a01.wav", 248},  {"s11a02.wav", 249},
    {"s11a03.wav", 250},  {"s11b01.wav", 251},  {"s11b02.wav", 252},  {"s11b03.wav", 253},  {"s12a01.wav", 254},
    {"s12a02.wav", 255},  {"s12b01.wav", 256},  {"s12b02.wav", 257},  {"s13a01.wav", 258},  {"s13a02.wav", 259},
    {"s13a03.wav", 260},  {"s13b01.wav", 261},  {"s13b02.wav", 262},  {"s13b03.wav", 263},  {"x05a.wav", 264},
    {"x05b.wav", 265},    {"x05c.wav", 266},    {"x05d.wav", 267},    {"x09a.wav", 268},    {"x09b.wav", 269},
    {"x10a01.wav", 270},  {"x10a02.wav", 271},  {"x11a.wav", 272},    {"a103.wav", 273},    {"a107.wav", 274},
    {"a106.wav", 275},    {"z14.wav", 276},     {"a108a.wav", 277},   {"a108b.wav", 278},   {"a110a.wav", 279},
    {"a110b.wav", 280},   {"a111.wav", 281},    {"a112a.wav", 282},   {"a112b.wav", 283},   {"a2.wav", 284},
    {"m16a.wav", 285},    {"m16b.wav", 286},    {"m5.wav", 287},      {"s103.wav", 288},    {"s106.wav", 289},
    {"s107.wav", 290},    {"s109b.wav", 292},   {"s109c.wav", 293},   {"a109.wav", 294},    {"s110.wav", 295},
    {"s111.wav", 296},    {"s112a.wav", 297},   {"s112b.wav", 298},   {"s113.wav", 299},    {"s114.wav", 300},
    {"s116.wav", 301},    {"s14.wav", 302},     {"s15.wav", 303},     {"s16.wav", 304},     {"s19.wav", 305},
    {"s2.wav", 306},      {"x1.wav", 307},      {"x14.wav", 308},     {"x2.wav", 309},      {"x3a.wav", 310},
    {"x3b.wav", 311},     {"x3c.wav", 312},     {"x3d.wav", 313},     {"x3e.wav", 314},     {"x3f.wav", 315},
    {"z10b.wav", 316},    {"z10d.wav", 317},    {"z11a.wav", 318},    {"z11b.wav", 319},    {"z11c.wav", 320},
    {"z12.wav", 321},     {"z1a1.wav", 322},    {"z1a2.wav", 323},    {"z1a3.wav", 324},    {"z1b.wav", 325},
    {"z2b.wav", 326},     {"z3a.wav", 327},     {"z3b.wav", 328},     {"z3c.wav", 329},     {"z3d.wav", 330},
    {"z3e.wav", 331},     {"z4.wav", 332},      {"z5.wav", 333},      {"z6a.wav", 334},     {"z6b.wav", 335},
    {"z7a.wav", 336},     {"z7b.wav", 337},     {"z8.wav", 338},      {"z9a.wav", 339},     {"z9b.wav", 340},
    {"s17.wav", 341},     {"s108a.wav", 342},   {"s108b.wav", 343},   {"s109a.wav", 291},   {"s115.wav", 344},
    {"m17.wav", 345},     {"z2a.wav", 346},     {"z10a.wav", 347},    {"z10c.wav", 348},    {"z13.wav", 349},
    {"a105a01.wav", 350}, {"a105a02.wav", 351}, {"a105a03.wav", 352}, {"s105a01.wav", 353}, {"s105a02.wav", 354},
    {"s105a03.wav", 355}, {"z15.wav", 356},     {"z16.wav", 357},     {"ohmygod.wav", 358},
};

// Walks the table from the start, because its names are not in sorted order and a binary search
// would miss some. A miss costs 359 comparisons, which is paid while indexing a library, once per
// entry.
i32 FindSampleNumber(const char* fileName)
{
    for (const SampleNameType& row : sampleNames)
        if (strcasecmp(row.fileName, fileName) == 0)
            return row.sample;
    // No row has a negative number, so -1 cannot be mistaken for a sample.
    return -1;
}

// The caller owns the handle and must close it; null means the file could not be opened. Binary
// mode matters because the directory and the samples are found by byte offset, which newline
// translation would shift.
std::FILE* OpenSampleLibrary(const char* path)
{
    return FileFOpen(path, "rb");
}

// Assembles a little-endian number byte by byte, so neither the alignment of the pointer nor the
// byte order of the machine matters. The bytes 67 01 00 00 (hex) give 0x167, which is 359.
static u32 Read32(const u8* bytes)
{
    // Each byte is widened to u32 before its shift. Left as a u8 it would be promoted to a signed
    // int, and a top byte of 0x80 or more would be shifted into the sign bit.
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

// Measures by seeking to the end, then rewinds, since ReadDirectory reads the sample count from
// the start straight afterwards. If ftell fails the result is -1, which the caller's test for
// fewer than 4 bytes also catches.
static long FileLength(std::FILE* file)
{
    std::fseek(file, 0, SEEK_END);
    long length = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    return length;
}

// Entry i of the directory, read at its place; 0 when the file ends first.
static int ReadEntry(std::FILE* file, u32 i, const char* path, SfxIndexEntryType* entry)
{
    // One entry is read as raw bytes and picked apart by offset, because the fields of the file
    // are packed and SfxIndexEntryType has another order and more members.
    u8 bytes[SFX_ENTRY_BYTES];
    // Entries follow the 4-byte count: entry 0 starts at 4, entry 1 at 50 and entry 2 at 96. On
    // failure the function returns before it touches the row, so the row keeps what it held.
    if (std::fseek(file, (long)(4 + SFX_ENTRY_BYTES * i), SEEK_SET) != 0 ||
        std::fread(bytes, 1, sizeof(bytes), file) != sizeof(bytes))
        return 0;
    *entry = {};
    // The row has just been cleared, which also sets cacheUses, a field the file does not have, to
    // 0.
    std::memcpy(entry->name, bytes, SFX_NAME_BYTES);
    // A name that fills all 16 bytes has no terminator in the file. Its last byte is given up so
    // that the comparisons and log lines that use the name stop inside the array.
    entry->name[SFX_NAME_BYTES - 1] = 0;
    // Each row carries its library's path, so a sample can later be opened from the row alone,
    // whichever library it came from.
    CopyString(entry->library, path, sizeof(entry->library));
    // Offsets within the entry: the name takes bytes 0 to 15, the wave format 16 to 33, and the
    // three numbers start at 34, 38 and 42, ending at 46, the size of an entry.
    ReadWaveFormat(bytes + 16, &entry->format);
    entry->size = Read32(bytes + 34);
    entry->offset = Read32(bytes + 38);
    entry->extra = Read32(bytes + 42);
    return 1;
}

// The whole directory, or false after a log line when it or a sample's data
// lies beyond the end of the file.
static bool ReadDirectory(std::FILE* file, const char* path, std::vector<SfxIndexEntryType>* entries)
{
    // Everything below is checked against this length, so the count and the offsets in the file
    // are not used before they are known to fit.
    long length = FileLength(file);
    u8 countBytes[4];
    if (length < 4 || std::fread(countBytes, 1, 4, file) != 4) {
        DebugPrintf("IndexSamples: Library '%s' has no sample count\n", path);
        return false;
    }
    u32 count = Read32(countBytes);
    // Dividing the space left after the count avoids a product that could wrap. A file of 100
    // bytes has 96 left, and 96 / 46 is 2, so a count of 3 is refused. The test has to come before
    // the resize, or a damaged count could ask for a huge vector. The subtraction cannot go below
    // zero, as shorter files were turned away above.
    if (count > (u64)(length - 4) / SFX_ENTRY_BYTES) {
        DebugPrintf("IndexSamples: Library '%s' claims %u samples, more than its %ld bytes hold\n", path, count,
                    length);
        return false;
    }
    // New rows are zeroed, so if an entry cannot be read, the log line below prints an empty name
    // instead of stray bytes.
    entries->resize(count);
    for (u32 i = 0; i < count; i++) {
        SfxIndexEntryType& entry = (*entries)[i];
        // The sum is taken in 64 bits. In 32 bits an offset of 0xFFFFFFF0 with a size of 0x20
        // would wrap to 0x10 and pass. Data that ends exactly at the end of the file is accepted.
        if (!ReadEntry(file, i, path, &entry) || (u64)entry.offset + entry.size > (u64)length) {
            DebugPrintf("IndexSamples: Sample '%s' of library '%s' lies beyond the end of the file\n", entry.name,
                        path);
            return false;
        }
    }
    return true;
}

// Places one entry under its fixed number. A name that the table does not know is logged and
// passed over, which does not make the library fail.
static void AddToGlobalIndex(const SfxIndexEntryType& entry, const char* path)
{
    i32 sample = FindSampleNumber(entry.name);
    if (sample < 0) {
        DebugPrintf("WARNING: Could not find a use for sample '%s' in library '%s'\n", entry.name, path);
        return;
    }
    // The whole row is replaced, cacheUses included, so when two libraries hold the same sample
    // the one indexed later supplies it.
    sampleIndex[sample] = entry;
    sfxSampleCount++;
    sfxTotalBytes += entry.size;
}

// Copies the rows into one block from AllocMem, which then belongs to the caller. The index
// pointer is written on success alone, so after a failure it keeps its earlier value.
static int MakeLibraryIndex(const std::vector<SfxIndexEntryType>& entries, const char* path, SfxIndexEntryType** index)
{
    // One row more than there are entries, for the end mark. A library without samples still gets
    // a block of one row, which searches as an empty index.
    u32 bytes = (u32)((entries.size() + 1) * sizeof(SfxIndexEntryType));
    SfxIndexEntryType* rows = (SfxIndexEntryType*)AllocMem(bytes, "SFX Index", "sfxindex", __LINE__);
    if (!rows) {
        DebugPrintf("IndexSamples: Out of memory (%u bytes) for '%s'\n", bytes, path);
        return 0;
    }
    // Clearing the block is what makes the end mark: the last row is not written again and keeps
    // its empty name, at which FindSampleIndexEntry stops.
    std::memset(rows, 0, bytes);
    for (std::size_t i = 0; i < entries.size(); i++)
        rows[i] = entries[i];
    *index = rows;
    return 1;
}

// With global set, index is not used. Entries that found no number still count as a successful
// read, so 1 does not promise that sampleIndex gained a row.
int IndexSamples(const char* path, SfxIndexEntryType** index, int global)
{
    std::FILE* file = OpenSampleLibrary(path);
    if (!file) {
        DebugPrintf("IndexSamples: Could not find library '%s'\n", path);
        return 0;
    }
    std::vector<SfxIndexEntryType> entries;
    bool read = ReadDirectory(file, path, &entries);
    // Closed before the result is looked at, so the refused and the accepted library take the same
    // path and no handle is left open.
    std::fclose(file);
    if (!read)
        return 0;
    if (!global)
        return MakeLibraryIndex(entries, path, index);
    for (const SfxIndexEntryType& entry : entries)
        AddToGlobalIndex(entry, path);
    return 1;
}

// The index must end with an empty name, as those from MakeLibraryIndex do. In sampleIndex an
// unfilled row would end the search early, and a full table has no end mark at all. The result
// points into the index, so it lasts as long as that block does; of two equal names the first is
// found.
SfxIndexEntryType* FindSampleIndexEntry(const char* name, SfxIndexEntryType* index)
{
    for (SfxIndexEntryType* row = index; row->name[0]; row++)
        if (strcasecmp(row->name, name) == 0)
            return row;
    return nullptr;
}
