// The staging data: the roster of player profiles, the TCP/IP address book
// and the session list, with the file "saves\staging.dat" that keeps the
// first two between runs.
//
// File (8012 bytes, little-endian): u32 version (1), i32 roster count,
// 50 roster records of 96 bytes (name[32], eight i32 statistics in the
// order of RosterEntryType, 32 reserved bytes), i32 address count, 50
// address records of 64 bytes (address[32], name[32]). Every slot of both
// tables is written, used or not.
#pragma once

#include "host/guid.h"
#include "platform/bytestream.h"
#include "platform/types.h"

#include <vector>

enum : i32 {
    ROSTER_SIZE = 50,
    TCPIP_BOOK_SIZE = 50,
    SESSION_LIST_SIZE = 50,
    STAGING_NAME_SIZE = 32,
    ROSTER_RESERVED_SIZE = 32,
    ROSTER_ENTRY_SIZE = 96,
    TCPIP_ENTRY_SIZE = 64,
    ROSTER_LIST_ROWS = 17,
    TCPIP_LIST_ROWS = 7,
    STAGING_FILE_VERSION = 1,
    STAGING_FILE_SIZE = 8012,
};

struct RosterEntryType {
    char name[STAGING_NAME_SIZE];
    i32 gamesPlayed;
    i32 gamesWon;
    i32 gamesSurrendered;
    i32 unitsDestroyed;
    i32 unitsLost;
    i32 cashEarned;
    i32 cashSpent;
    i32 minutesPlayed;
    u8 reserved[ROSTER_RESERVED_SIZE];
};

struct TcpipEntryType {
    char address[STAGING_NAME_SIZE];
    char name[STAGING_NAME_SIZE];
};

struct SessionEntryType {
    char name[STAGING_NAME_SIZE];
    HostGuidType guid;
    u32 players;
    u32 maxPlayers;
    u32 user1;
    u32 version;
};

extern RosterEntryType roster[ROSTER_SIZE];
extern i32 rosterCount;
// The profile that stands for the local player in network games.
extern i32 currentRoster;
// Entry 0 is the automatic search and is always there.
extern TcpipEntryType tcpipBook[TCPIP_BOOK_SIZE];
extern i32 tcpipCount;
extern SessionEntryType sessionList[SESSION_LIST_SIZE];
extern i32 sessionCount;

// Empties the tables and puts the automatic-search entry into the book.
void InitStagingData();
// Reads "saves\staging.dat" into the tables; without it the roster is empty.
void LoadStagingArea();
// Writes the tables to "saves\staging.dat"; a failed save keeps the old file.
void SaveStagingArea();

// Reads the file's fields in order from the stream. A field that the
// stream ends in keeps what it held; a count keeps only the entries read
// whole, and one outside its table the named entries that lead it; every
// name is ended within its field. A file that had to be mended is moved to
// "saves\staging.dat.bad" by the next save, before it writes.
void ReadStagingData(ByteStreamType* stream);
// The whole file image of the tables.
std::vector<u8> EncodeStagingData();

// Removes one entry, moving the later ones up, and keeps the list's
// scroll in range.
void DeleteRosterEntry(i32 index);
void DeleteTcpipEntry(i32 index);
