// A scratch root with the debug log on, the pool and the game text, for
// the tests of the game flow.
#pragma once

#include "ai/ai.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "game/modes_game.h"
#include "session/players.h"
#include "frontend/menu.h"
#include "host/files.h"
#include "orders/actions.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "staging/staging.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

struct GameFlowTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture debugger;
    void SetUp() override
    {
        UseLoggedRoot(root);
        LoadGameText();
        ASSERT_EQ(InitMem(0x100000), 1);
        startFrame = 0;
        networkGame = 0; // an earlier case may have seated a network game
        ResetGameThreadState();
        InitModeHandlers();
        InitMainGame();
        InitUnitActionHooks();
        InitAIUnitHooks();
    }
    // Frames a case ran on its own thread end as the game thread ends them.
    void TearDown() override
    {
        if (gameThreadAlive)
            EndGameThread();
        CloseSession();
        ShutdownAIUnitHooks();
        ShutdownUnitActionHooks();
        ShutdownMem();
    }
    int Logged(const std::string& text) const { return CountLogged(text) > 0; }
    int CountLogged(const std::string& text) const
    {
        int count = 0;
        for (const std::string& report : debugger.reports)
            if (report.find(text) != std::string::npos)
                count++;
        return count;
    }
};

// A network game of the given number of fighting players, on this machine
// the given one.
inline void SetupNetworkPlayers(int fighters, int local)
{
    networkGame = fighters;
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    const char* names[] = {"Ann", "Bob", "Cy", "Di"};
    for (int i = 0; i < fighters; i++)
        AddPlayer(names[i], names[i], 0, (u8)(i & 1), 10000, (u8)i, 0);
    SetLocalPlayer(local);
}

#include "session/dx_play.h"
#include "session/gamemsg.h"
#include "host/clock.h"

#include <deque>
#include <functional>
#include <vector>

// A session transport whose peers are the test: it keeps what is
// broadcast and delivers what the test queues for each player.
struct ScriptedTransport {
    struct PacketType {
        i32 slot;
        std::vector<u8> bytes;
    };
    static inline std::vector<PacketType> sent;
    static inline std::deque<std::vector<u8>> queued[MAX_PLAYERS];
    static inline int resends;
    static inline int signals;
    // Called at each wait, before it times out.
    static inline std::function<void()> onWait;

    static int Broadcast(i32 slot, const void* data, u32 size)
    {
        const u8* bytes = (const u8*)data;
        sent.push_back({slot, std::vector<u8>(bytes, bytes + size)});
        return 1;
    }
    static u32 Receive(i32 slot, void* out, u32 size)
    {
        (void)size;
        if (slot < 0 || slot >= MAX_PLAYERS || queued[slot].empty())
            return 0;
        std::vector<u8> payload = queued[slot].front();
        queued[slot].pop_front();
        std::memcpy(out, payload.data(), payload.size());
        return (u32)payload.size();
    }
    static int Resend(i32 localSlot, i32 waitedPlayer)
    {
        (void)localSlot, (void)waitedPlayer;
        resends++;
        return 1;
    }
    static int Wait(u32 milliseconds)
    {
        if (onWait)
            onWait();
        for (const std::deque<std::vector<u8>>& queue : queued)
            if (!queue.empty())
                return 1;
        HostSleep(milliseconds);
        return 0;
    }
    static void Signal() { signals++; }
    static inline const NetTransportType table = {Broadcast, Receive, Resend, Wait, Signal};

    // Opens the transport with nothing sent or queued yet.
    static void Open()
    {
        sent.clear();
        for (std::deque<std::vector<u8>>& queue : queued)
            queue.clear();
        resends = signals = 0;
        onWait = nullptr;
        netTransport = &table;
    }
    static void Queue(i32 slot, const GameMessageType& message)
    {
        std::vector<u8> payload(GAME_MESSAGE_SIZE);
        EncodeGameMessage(&message, payload.data());
        queued[slot].push_back(payload);
    }
    static GameMessageType Sent(size_t i)
    {
        GameMessageType message;
        DecodeGameMessage(sent.at(i).bytes.data(), &message);
        return message;
    }
};
