/*
 * Keeps the roster, the address book and the session list in fixed global tables, and carries the
 * first two to and from a file image of fixed layout. Loading fills the tables field by field,
 * tolerates short or odd input, and notes any mending in stagingFileDamaged. KeptCount then
 * settles how many entries of each table count as used. Saving reads that flag: a damaged file is
 * first moved aside, then the image from EncodeStagingData replaces the file. InitStagingData has
 * to run before a load, since fields that cannot be read keep their earlier contents.
 */
#include "staging/stagingdata.h"

#include "session/savefile.h"
#include "host/files.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "staging/staging.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

RosterEntryType roster[ROSTER_SIZE];
i32 rosterCount;
// Not part of the file image, so a load that finds the file leaves it as it was.
i32 currentRoster;
TcpipEntryType tcpipBook[TCPIP_BOOK_SIZE];
i32 tcpipCount;
SessionEntryType sessionList[SESSION_LIST_SIZE];
i32 sessionCount;

enum : int { STAGING_PATH_SIZE = 512 };

// Set by a read of the file that had to mend it: the damaged file is kept
// beside the one the next save writes.
static u8 stagingFileDamaged;

// The sizes hold only without padding: 32 + 8 x 4 + 32 = 96 and 32 + 32 = 64.
static_assert(sizeof(RosterEntryType) == ROSTER_ENTRY_SIZE && sizeof(TcpipEntryType) == TCPIP_ENTRY_SIZE);

static void ClearRoster()
{
    std::memset(roster, 0, sizeof(roster));
    rosterCount = 0;
    currentRoster = 0;
}

void InitStagingData()
{
    ClearRoster();
    stagingFileDamaged = 0;
    std::memset(tcpipBook, 0, sizeof(tcpipBook));
    std::memset(sessionList, 0, sizeof(sessionList));
    sessionCount = 0;
    CopyString(tcpipBook[0].address, GameTextOf(TEXTSTR_AUTOMATICSEARCH), STAGING_NAME_SIZE);
    CopyString(tcpipBook[0].name, GameTextOf(TEXTSTR_SEARCHFOREXISTINGGAMES), STAGING_NAME_SIZE);
    tcpipCount = 1;
}

// A field the stream ends in keeps what it held; 1 when it was read.
static int ReadField(ByteStreamType* stream, void* dest, u32 size)
{
    // Reading into a local buffer first means a short read never leaves half a field in dest. The
    // buffer limits size to 32 bytes, the largest field the callers ask for.
    u8 bytes[STAGING_NAME_SIZE];
    if (!ReadBytes(stream, bytes, size)) {
        stagingFileDamaged = 1;
        return 0;
    }
    std::memcpy(dest, bytes, size);
    return 1;
}

static int ReadI32(ByteStreamType* stream, i32* dest)
{
    u8 bytes[4];
    if (!ReadField(stream, bytes, 4))
        return 0;
    *dest = (i32)ReadLittle32(bytes);
    return 1;
}

static int ReadName(ByteStreamType* stream, char* name)
{
    int read = ReadField(stream, name, STAGING_NAME_SIZE);
    // A name that fills all 32 bytes has no terminator; it loses its last character below and
    // marks the file as damaged.
    if (read && !std::memchr(name, 0, STAGING_NAME_SIZE))
        stagingFileDamaged = 1;
    name[STAGING_NAME_SIZE - 1] = 0;
    return read;
}

// 1 when the whole record was read.
static int ReadRosterEntry(ByteStreamType* stream, RosterEntryType* entry)
{
    int whole = ReadName(stream, entry->name);
    // This order is the file's order and must stay the same as the list in EncodeStagingData.
    i32* statistics[] = {&entry->gamesPlayed, &entry->gamesWon,   &entry->gamesSurrendered, &entry->unitsDestroyed,
                         &entry->unitsLost,   &entry->cashEarned, &entry->cashSpent,        &entry->minutesPlayed};
    for (i32* value : statistics)
        whole &= ReadI32(stream, value);
    // The read stands before the && so that it runs even when an earlier field failed; the &=
    // above likewise skips no field.
    return ReadField(stream, entry->reserved, ROSTER_RESERVED_SIZE) && whole;
}

static int ReadTcpipEntry(ByteStreamType* stream, TcpipEntryType* entry)
{
    int whole = ReadName(stream, entry->address);
    return ReadName(stream, entry->name) && whole;
}

// The entries read whole (the book's entry 0 always counts as one), and how
// many of those lead the table with a name.
struct StagingEntriesType {
    i32 whole;
    i32 named;
};

// A count within the table keeps the entries read whole; one outside it
// is not trusted, and the named entries that lead the table are kept.
static i32 KeptCount(const char* what, i32 count, i32 lowest, i32 highest, StagingEntriesType entries)
{
    // With 50 whole entries a count of 5 stays 5; with only 3 whole it becomes 3. A count of 70 is
    // out of range, so 4 leading named entries give 4.
    i32 kept = count >= lowest && count <= highest ? std::min(count, entries.whole) : entries.named;
    kept = std::max(kept, lowest);
    // Any correction marks the file as damaged, which makes the next save keep the old file.
    if (kept != count) {
        DebugPrintf("LoadStagingArea: %s count %d does not fit the file, %d taken\n", what, count, kept);
        stagingFileDamaged = 1;
    }
    return kept;
}

static StagingEntriesType ReadRoster(ByteStreamType* stream)
{
    StagingEntriesType entries = {0, 0};
    // All slots are read, used or not, because the next field follows the full table. The test
    // against i counts only an unbroken run of whole records from the start.
    for (i32 i = 0; i < ROSTER_SIZE; i++)
        if (ReadRosterEntry(stream, &roster[i]) && entries.whole == i)
            entries.whole++;
    // Stops at the first empty name: with names in slots 0, 1 and 3 the result is 2.
    while (entries.named < entries.whole && roster[entries.named].name[0])
        entries.named++;
    return entries;
}

// Entry 0, the automatic search, is there whether the file holds it or not.
static StagingEntriesType ReadTcpipBook(ByteStreamType* stream)
{
    // named starts at 1, so entry 0 counts without a look at its address. For the other entries
    // the address decides, not the name.
    StagingEntriesType entries = {0, 1};
    for (i32 i = 0; i < TCPIP_BOOK_SIZE; i++)
        if (ReadTcpipEntry(stream, &tcpipBook[i]) && entries.whole == i)
            entries.whole++;
    entries.whole = std::max(entries.whole, 1);
    while (entries.named < entries.whole && tcpipBook[entries.named].address[0])
        entries.named++;
    return entries;
}

void ReadStagingData(ByteStreamType* stream)
{
    stagingFileDamaged = 0;
    i32 version = STAGING_FILE_VERSION;
    ReadI32(stream, &version);
    // Another version marks the file as damaged, but its fields are still read in this same
    // layout.
    if (version != STAGING_FILE_VERSION)
        stagingFileDamaged = 1;
    ReadI32(stream, &rosterCount);
    DebugPrintf("Roster has %d entries\n", rosterCount);
    // The records are read while the arguments are evaluated, after the count that precedes them
    // in the file. ReadRoster leaves rosterCount alone, so the order of the arguments does not
    // matter.
    rosterCount = KeptCount("Roster", rosterCount, 0, ROSTER_SIZE, ReadRoster(stream));
    ReadI32(stream, &tcpipCount);
    DebugPrintf("TCP/IP List has %d entries\n", tcpipCount);
    tcpipCount = KeptCount("TCP/IP list", tcpipCount, 1, TCPIP_BOOK_SIZE, ReadTcpipBook(stream));
    // Bytes beyond the last record also count as damage, since the layout has a fixed length.
    if (BytesLeft(stream))
        stagingFileDamaged = 1;
}

void LoadStagingArea()
{
    stagingFileDamaged = 0;
    std::FILE* file = FileFOpen("saves\\staging.dat", "rb");
    if (!file) {
        DebugPrintf("Could not load staging area data\n");
        // Only the roster is emptied; the address book keeps what it held, such as the entry from
        // InitStagingData.
        ClearRoster();
        return;
    }
    ByteStreamType stream = StdioByteStream(file);
    ReadStagingData(&stream);
    std::fclose(file);
    if (stagingFileDamaged)
        DebugPrintf(
            "LoadStagingArea: 'saves\\staging.dat' is damaged; it is kept as 'staging.dat.bad' at the next save\n");
}

// The size does not depend on the counts: 4 + 4 + 50 x 96 + 4 + 50 x 64 = 8012 bytes.
std::vector<u8> EncodeStagingData()
{
    SaveWriterType image;
    WriteSaveU32(&image, STAGING_FILE_VERSION);
    WriteSaveU32(&image, (u32)rosterCount);
    for (const RosterEntryType& entry : roster) {
        WriteSaveBytes(&image, entry.name, STAGING_NAME_SIZE);
        for (i32 value : {entry.gamesPlayed, entry.gamesWon, entry.gamesSurrendered, entry.unitsDestroyed,
                          entry.unitsLost, entry.cashEarned, entry.cashSpent, entry.minutesPlayed})
            WriteSaveU32(&image, (u32)value);
        WriteSaveBytes(&image, entry.reserved, ROSTER_RESERVED_SIZE);
    }
    WriteSaveU32(&image, (u32)tcpipCount);
    for (const TcpipEntryType& entry : tcpipBook) {
        WriteSaveBytes(&image, entry.address, STAGING_NAME_SIZE);
        WriteSaveBytes(&image, entry.name, STAGING_NAME_SIZE);
    }
    return image.bytes;
}

// Moves the damaged file aside; 1 when it was moved or is not there.
static int KeepDamagedFile(const char* path)
{
    char kept[STAGING_PATH_SIZE];
    int length = std::snprintf(kept, sizeof(kept), "%s.bad", path);
    // snprintf returns the length without the terminator, so a path of 507 characters fits (507 +
    // 4 = 511) and one of 508 is refused.
    if (length < 0 || (size_t)length >= sizeof(kept)) {
        DebugPrintf("SaveStagingArea: The name '%s.bad' is too long to keep the damaged file\n", path);
        return 0;
    }
    if (HostFileRename(path, kept))
        return 1;
    // The rename can fail simply because there is no file. Opening it tells the cases apart: no
    // file to open means nothing to lose, and the save may go on.
    std::FILE* file = HostFileOpen(path, "rb");
    if (!file)
        return 1;
    std::fclose(file);
    DebugPrintf("SaveStagingArea: Could not keep the damaged file as '%s'\n", kept);
    return 0;
}

void SaveStagingArea()
{
    char path[STAGING_PATH_SIZE], temp[STAGING_PATH_SIZE];
    if (!DataPath(path, sizeof(path), "saves", "staging.dat") || !DataPath(temp, sizeof(temp), "saves", "staging.tmp"))
        return;
    // When the damaged file cannot be moved, nothing is written and the flag stays set, so the
    // next save tries again.
    if (stagingFileDamaged && !KeepDamagedFile(path))
        return;
    stagingFileDamaged = 0;
    std::vector<u8> image = EncodeStagingData();
    if (!WriteFileReplacing(path, temp, image.data(), (u32)image.size()))
        DebugPrintf("SaveStagingArea: Could not save staging area data\n");
}

// Holds a list's first shown row within 0..count - rows.
static void KeepScrollInRange(i32* top, i32 count, i32 rows)
{
    // The upper bound comes first because it can be negative: 5 entries in 7 rows give -2, which
    // the second test lifts to 0. With 20 entries in 17 rows the top may reach 3.
    if (*top > count - rows)
        *top = count - rows;
    if (*top < 0)
        *top = 0;
}

// Moves the records after index one place up; the last slot keeps its bytes.
static int RemoveRecord(void* table, i32 recordSize, i32* count, i32 index)
{
    if (index < 0 || index >= *count)
        return 0;
    u8* bytes = (u8*)table;
    // Source and target overlap, hence memmove. Removing index 1 of 4 moves 4 - 1 - 1 = 2 records;
    // removing the last moves none.
    std::memmove(bytes + index * recordSize, bytes + (index + 1) * recordSize,
                 (std::size_t)(*count - 1 - index) * recordSize);
    (*count)--;
    return 1;
}

void DeleteRosterEntry(i32 index)
{
    // The table changes even when no staging area runs; only the scroll and the selection need the
    // record.
    if (!RemoveRecord(roster, sizeof(RosterEntryType), &rosterCount, index) || !stagingArea)
        return;
    KeepScrollInRange(&stagingArea->rosterTop, rosterCount, ROSTER_LIST_ROWS);
    stagingArea->rosterSelected = -1;
}

void DeleteTcpipEntry(i32 index)
{
    // The automatic-search entry stays.
    if (index < 1 || !RemoveRecord(tcpipBook, sizeof(TcpipEntryType), &tcpipCount, index) || !stagingArea)
        return;
    KeepScrollInRange(&stagingArea->tcpipScroll, tcpipCount, TCPIP_LIST_ROWS);
}
