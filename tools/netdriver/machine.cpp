/*
 * Plays one machine of a network game from joining to results. RunMachine opens the session, waits
 * for the wanted players, sets up players and then units, and starts PlayFrames on a second thread
 * while its own thread posts move orders. PlayFrames alone fills the hash and time lists, which
 * are read only after that thread is joined. Before the session closes, Linger keeps sending the
 * last packets until the other machines have finished or a time limit passes.
 */
#include "machine.h"

#include "game/dispatch.h"
#include "session/dx_play.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/globals.h"
#include "game/lockstep.h"
#include "session/players.h"
#include "host/clock.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "support/simhash.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

enum : u32 { SET_UP_LIMIT_MS = 20000, LINGER_LIMIT_MS = 8000, RESEND_EVERY_MS = 500, SETTLE_MS = 300 };

enum : i32 { MAP_TILES = 32, UNITS_PER_PLAYER = 3 };

// The simulation's hash after each frame.
static std::vector<u64> frameChecksums;
// One entry for each frame that RunGameFrame completed. Filled on the game thread and read after
// the join, so it needs no lock.
static std::vector<i32> frameTimes;

// A flat level with each player's units: GUID 0x100 times the player plus
// 0 to 2, the same on every machine.
static int SetUpBattle()
{
    SetUnitInfoNames();
    unitInfo[UTYPE_METANKB].category = CATEGORY_GROUND, unitInfo[UTYPE_METANKB].maxhealth = 300;
    unitInfo[UTYPE_INFANT].category = CATEGORY_TROOP, unitInfo[UTYPE_INFANT].maxhealth = 50;
    unitInfo[UTYPE_METANKB].maxspeed = 50, unitInfo[UTYPE_METANKB].acceleration = 4,
    unitInfo[UTYPE_METANKB].turnrate = 20;
    unitInfo[UTYPE_INFANT].maxspeed = 24, unitInfo[UTYPE_INFANT].acceleration = 4, unitInfo[UTYPE_INFANT].turnrate = 40;
    level.width = level.height = MAP_TILES;
    // The shift has to match the width: 1 << 5 is 32, the value of MAP_TILES. Change both
    // together.
    level.widthShift = 5;
    // The size is set before this line because the grids are allocated for it. The first call that
    // fails skips the rest.
    if (!AllocLevelGrids(&level) || !SetupLevel(&level) || !InitFindVecRoute() || !InitUnitList())
        return 0;
    // Starts at 1 because player 0 is the neutral one, and needs the players set up first. Player
    // 2 gets units 0x200 to 0x202 at x 8000 and y 3000, 5000 and 7000, the middle one being
    // infantry.
    for (i32 player = 1; player < playerCount; player++)
        for (u32 k = 0; k < UNITS_PER_PLAYER; k++)
            AddUnit(0x100u * (u32)player + k, k == 1 ? UTYPE_INFANT : UTYPE_METANKB, (u8)player, 4000 * player,
                    3000 + 2000 * (i32)k, 1000, 0, 0, 0);
    return 1;
}

// The units that took a move: still on it, or arrived with the speed
// they drove at (a unit that never drove has none).
static i32 CountMovingUnits()
{
    i32 count = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        count += unit->action == KRMSG_MOVE || unit->speed > 0;
    return count;
}

// The condition is a plain function without arguments, so anything it needs has to be in a global,
// as wantedPlayers is. It is tested at least once, whatever the limit.
static int WaitFor(int (*done)(), u32 limitMs)
{
    u32 start = HostGetTicks();
    while (!done())
        if (HostGetTicks() - start > limitMs)
            return 0;
        else
            HostSleep(10);
    return 1;
}

// Set by RunMachine before it waits, because AllPlayersListed cannot be given the number.
static u32 wantedPlayers;

static int AllPlayersListed()
{
    // Lists the players anew on each call, so that one who joined since the last poll is counted.
    return EnumDPlayPlayers() && (u32)dplayPlayerCount == wantedPlayers;
}

static int SessionFound()
{
    return EnumDPlaySessions() && dplaySessions;
}

// The TCP/IP provider's address with the host's address added.
static int ConnectTo(u32 port)
{
    DPlayServiceType* service = FindDPlayConnection(DPLAY_KIND_TCPIP);
    if (!service)
        return 0;
    std::string inet = "127.0.0.1:" + std::to_string(port);
    // The length includes the closing null of the text.
    HostNetAddressElementType element = {hostNetAddressInet, (u32)inet.size() + 1, inet.c_str()};
    std::vector<u8> address(service->addressSize + 256);
    // The size goes in as the room left behind the provider's address, 256 bytes, and serves below
    // as the length of the part that was added.
    u32 size = (u32)address.size() - service->addressSize;
    std::memcpy(address.data(), service->address, service->addressSize);
    HostNetCreateCompoundAddress(&element, 1, address.data() + service->addressSize, &size);
    directPlay = HostNetCreate();
    return HostNetInitializeConnection(directPlay, address.data(), service->addressSize + size, 0) == HNET_OK;
}

static int OpenSession(const DriverOptionsType* options)
{
    const char* name = OptionText(options, "name", "Player");
    if (OptionNumber(options, "host", 0))
        return NewDPlaySession(4, "Driver", name, name);
    // A joining machine waits up to 20 seconds for a session to appear, so it may be started
    // before the host.
    return WaitFor(SessionFound, SET_UP_LIMIT_MS) && JoinDPlaySession(0, name, name);
}

static void SetUpPlayers()
{
    networkGame = dplayPlayerCount;
    ResetPlayers();
    // Added first so that the neutral player takes index 0 and the session's players start at 1.
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    i32 index = 1;
    for (DPlayPlayerType* player = dplayPlayers; player; player = player->next, index++) {
        // The index also gives the side: the first listed player gets side 1, the second side 0,
        // and so on in turn. Unit GUIDs are built from the same index, so the list has to have the
        // same order on every machine.
        AddPlayer(player->shortName, player->longName, 0, (u8)(index & 1), 10000, (u8)(index - 1), 0);
        if (player->isLocal)
            SetLocalPlayer(index);
    }
}

static void Linger(i32 frames);

static void PlayFrames(i32 frames)
{
    InitNetwork();
    InitDisplayState();
    InitMessageHandlers();
    ResetChatAssembly();
    BeginGameThread();
    while (gameThreadRunning && gframecount < frames) {
        // Taken before the frame is run, because gframecount may have moved on by the time the
        // hash is stored.
        i32 frame = gframecount;
        if (!RunGameFrame())
            break;
        frameTimes.push_back(frameWorkTime);
        // Growing the list stores the current hash in the new entry: after frame 7 it has 8
        // entries. If an entry for this frame already existed, it would keep its first hash.
        frameChecksums.resize((size_t)frame + 1, HashSimulation());
    }
    gameThreadRunning = 0;
    // Ending the thread closes the session: the last marker goes out, and
    // the others' are waited for, before it does.
    PostFrameMarker();
    Linger(frames);
    EndGameThread();
}

// Orders posted from this thread while the game thread plays, as the window thread would.
static void PostScriptedOrders(i32 frames)
{
    i32 seen = -1;
    while (gameThreadAlive && gframecount < frames) {
        i32 frame = gframecount;
        // The seen frame limits this to one order a frame, though the loop polls every 3 ms. For
        // player 1, frame 7 qualifies since 7 * 7 + 1 is 50: unit 0x101 is sent to x 3792, y 1000.
        if (frame != seen && (frame * 7 + localPlayer) % 5 == 0)
            PostGameMessage(KRMSG_MOVE, 0x100u * (u32)localPlayer + (u32)(frame % UNITS_PER_PLAYER),
                            (u32)(2000 + frame * 256), (u32)(1000 * localPlayer), ~0u);
        seen = frame;
        HostSleep(3);
    }
}

// Takes packets from each other player until that player's end marker for the last frame turns up;
// anything before it is dropped. Packets are used up by reading them, so the caller has to keep
// the done list from one call to the next.
static int AllLastMarkersIn(i32 frames, std::vector<int>* done)
{
    int all = 1;
    for (i32 slot = 1; slot < playerCount; slot++) {
        u8 payload[DPLAY_MAX_PAYLOAD];
        while (slot != localPlayer && !(*done)[slot] && ReceiveDPlayPacket(slot, payload, sizeof payload)) {
            GameMessageType message;
            DecodeGameMessage(payload, &message);
            (*done)[slot] = message.id == KRMSG_ENDFRAME && (i32)message.data[0] >= frames;
        }
        all &= slot == localPlayer || (*done)[slot];
    }
    return all;
}

// Stays in the session, sending its last frames again, until every other
// machine has closed its last frame too, so that none waits for a lost packet.
static void Linger(i32 frames)
{
    std::vector<int> done(MAX_PLAYERS, 0);
    u32 start = HostGetTicks(), lastResend = start;
    while (!AllLastMarkersIn(frames, &done) && HostGetTicks() - start < LINGER_LIMIT_MS) {
        if (HostGetTicks() - lastResend >= RESEND_EVERY_MS) {
            ResendDPlayPackets(localPlayer, 0);
            lastResend = HostGetTicks();
        }
        HostSleep(5);
    }
    // Sent once more after the wait: having every marker here does not show that the others have
    // received this machine's own.
    ResendDPlayPackets(localPlayer, 0);
}

static void WriteResults(const char* root)
{
    std::FILE* checksums = std::fopen((std::string(root) + "/checksums.txt").c_str(), "w");
    std::FILE* times = std::fopen((std::string(root) + "/frametimes.txt").c_str(), "w");
    // Both files have to open, or no results are written to either.
    if (!checksums || !times)
        return;
    for (size_t frame = 0; frame < frameChecksums.size(); frame++)
        std::fprintf(checksums, "%zu %016llx\n", frame, (unsigned long long)frameChecksums[frame]);
    std::fprintf(checksums, "moving %d\n", CountMovingUnits());
    for (i32 time : frameTimes)
        std::fprintf(times, "%d\n", time);
    std::fclose(checksums);
    std::fclose(times);
}

int RunMachine(const DriverOptionsType* options)
{
    const char* root = OptionText(options, "root", ".");
    SetRootDirectory(root);
    debugLog = 1;
    InitDebug([] { return gframecount.load(); });
    // Has to be set before the wait for AllPlayersListed, which compares against it.
    wantedPlayers = OptionNumber(options, "players", 2);
    i32 frames = (i32)OptionNumber(options, "frames", 100);
    // The order matters: the connection made by ConnectTo comes before the session that is opened
    // on it, and a failure skips all later calls.
    if (!InitMem(0x400000) || !InitDPlay() || !ConnectTo(OptionNumber(options, "port", HNET_DEFAULT_PORT)) ||
        !OpenSession(options) || !WaitFor(AllPlayersListed, SET_UP_LIMIT_MS)) {
        std::fprintf(stderr, "machine: could not open the session of %u players\n", wantedPlayers);
        return 1;
    }
    HostSleep(SETTLE_MS);
    SetUpPlayers();
    if (!SetUpBattle()) {
        std::fprintf(stderr, "machine: could not set up the battle\n");
        return 1;
    }
    // Set before the thread exists, because PostScriptedOrders would otherwise find
    // gameThreadAlive at 0 and return at once.
    gameThreadRunning = gameThreadAlive = 1;
    std::thread gameThread(PlayFrames, frames);
    PostScriptedOrders(frames);
    gameThread.join();
    WriteResults(root);
    std::printf("machine: player %d played %zu frames, last hash %016llx\n", localPlayer, frameChecksums.size(),
                frameChecksums.empty() ? 0ull : (unsigned long long)frameChecksums.back());
    ShutdownDPlay();
    // Success means one hash for each frame asked for; a game that broke off early returns 1.
    return frameChecksums.size() == (size_t)frames ? 0 : 1;
}
