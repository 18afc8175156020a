#include "staging/stagingdata.h"

#include "game/savefile.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "staging/staging.h"

#include <cstdio>
#include <cstring>

RosterEntryType roster[ROSTER_SIZE];
i32 rosterCount;
i32 currentRoster;
TcpipEntryType tcpipBook[TCPIP_BOOK_SIZE];
i32 tcpipCount;
SessionEntryType sessionList[SESSION_LIST_SIZE];
i32 sessionCount;

enum : int { STAGING_PATH_SIZE = 512 };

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
    std::memset(tcpipBook, 0, sizeof(tcpipBook));
    std::memset(sessionList, 0, sizeof(sessionList));
    sessionCount = 0;
    CopyString(tcpipBook[0].address, GameTextOf(TEXTSTR_AUTOMATICSEARCH), STAGING_NAME_SIZE);
    CopyString(tcpipBook[0].name, GameTextOf(TEXTSTR_SEARCHFOREXISTINGGAMES), STAGING_NAME_SIZE);
    tcpipCount = 1;
}

// A field the stream ends in keeps what it held.
static void ReadField(ByteStreamType* stream, void* dest, u32 size)
{
    u8 bytes[STAGING_NAME_SIZE];
    if (ReadBytes(stream, bytes, size))
        std::memcpy(dest, bytes, size);
}

static void ReadI32(ByteStreamType* stream, i32* dest)
{
    u8 bytes[4];
    if (ReadBytes(stream, bytes, 4))
        *dest = (i32)ReadLittle32(bytes);
}

static void ReadName(ByteStreamType* stream, char* name)
{
    ReadField(stream, name, STAGING_NAME_SIZE);
    name[STAGING_NAME_SIZE - 1] = 0;
}

static void ReadRosterEntry(ByteStreamType* stream, RosterEntryType* entry)
{
    ReadName(stream, entry->name);
    i32* statistics[] = {&entry->gamesPlayed, &entry->gamesWon,   &entry->gamesSurrendered, &entry->unitsDestroyed,
                         &entry->unitsLost,   &entry->cashEarned, &entry->cashSpent,        &entry->minutesPlayed};
    for (i32* value : statistics)
        ReadI32(stream, value);
    ReadField(stream, entry->reserved, ROSTER_RESERVED_SIZE);
}

static i32 CountInRange(const char* what, i32 count, i32 lowest, i32 highest)
{
    if (count >= lowest && count <= highest)
        return count;
    i32 kept = count < lowest ? lowest : highest;
    DebugPrintf("LoadStagingArea: %s count %d is out of range, %d taken\n", what, count, kept);
    return kept;
}

void ReadStagingData(ByteStreamType* stream)
{
    i32 version = 0;
    ReadI32(stream, &version);
    ReadI32(stream, &rosterCount);
    DebugPrintf("Roster has %d entries\n", rosterCount);
    rosterCount = CountInRange("Roster", rosterCount, 0, ROSTER_SIZE);
    for (RosterEntryType& entry : roster)
        ReadRosterEntry(stream, &entry);
    ReadI32(stream, &tcpipCount);
    DebugPrintf("TCP/IP List has %d entries\n", tcpipCount);
    tcpipCount = CountInRange("TCP/IP list", tcpipCount, 1, TCPIP_BOOK_SIZE);
    for (TcpipEntryType& entry : tcpipBook) {
        ReadName(stream, entry.address);
        ReadName(stream, entry.name);
    }
}

void LoadStagingArea()
{
    std::FILE* file = FileFOpen("saves\\staging.dat", "rb");
    if (!file) {
        DebugPrintf("Could not load staging area data\n");
        ClearRoster();
        return;
    }
    ByteStreamType stream = StdioByteStream(file);
    ReadStagingData(&stream);
    std::fclose(file);
}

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

void SaveStagingArea()
{
    char path[STAGING_PATH_SIZE], temp[STAGING_PATH_SIZE];
    std::snprintf(path, sizeof(path), "%s\\saves\\staging.dat", rootDirectory);
    std::snprintf(temp, sizeof(temp), "%s\\saves\\staging.tmp", rootDirectory);
    std::vector<u8> image = EncodeStagingData();
    if (!WriteFileReplacing(path, temp, image.data(), (u32)image.size()))
        DebugPrintf("SaveStagingArea: Could not save staging area data\n");
}

// Holds a list's first shown row within 0..count - rows.
static void KeepScrollInRange(i32* top, i32 count, i32 rows)
{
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
    std::memmove(bytes + index * recordSize, bytes + (index + 1) * recordSize,
                 (std::size_t)(*count - 1 - index) * recordSize);
    (*count)--;
    return 1;
}

void DeleteRosterEntry(i32 index)
{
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
