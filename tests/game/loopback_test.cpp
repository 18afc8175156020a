// Two to four machines in one process, joined by a lossy loopback: each
// machine is a thread running the game thread's frames, and only the
// machine that holds the baton runs, with its own copy of the game's
// globals swapped in.
#include "gameflow_fixture.h"

#include "frontend/options.h"
#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "game/lockstep.h"
#include "platform/random.h"
#include "ui/message.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace {

// What one machine keeps of the game's globals while another runs.
struct MachineState {
    PlayerType players[MAX_PLAYERS];
    i32 playerCount, networkAwarePlayers, localPlayer, networkGame;
    GameMessageType outbox[OUTBOX_SIZE], inbox[INBOX_SIZE];
    i32 outboxCount, inboxCount, inboxRead;
    u32 lastMessageTick;
    u8 lastMessageTickSet;
    u32 running, alive, pauseRequest, paused;
    i32 gframecount;
    i32 chatLineFrame[MAX_CHAT_SENDERS];
    u32 chatChunkMask[MAX_CHAT_SENDERS];
    u8 chatLines[MAX_CHAT_SENDERS][CHAT_LINE_SIZE], pendingChat[CHAT_LINE_SIZE];
    u32 randomSeed;
    const NetTransportType* transport;
    i32 frameWorkTime, frameSleepTime, totalWorkTime, totalSleepTime, timedFrames;

    void Save()
    {
        std::memcpy(players, ::players, sizeof(players));
        playerCount = ::playerCount, networkAwarePlayers = ::networkAwarePlayers;
        localPlayer = ::localPlayer, networkGame = ::networkGame;
        std::memcpy(outbox, gameMessageOutbox, sizeof(outbox));
        std::memcpy(inbox, gameMessageInbox, sizeof(inbox));
        outboxCount = gameMessageOutboxCount, inboxCount = gameMessageInboxCount, inboxRead = gameMessageInboxRead;
        lastMessageTick = ::lastMessageTick, lastMessageTickSet = ::lastMessageTickSet;
        running = gameThreadRunning, alive = gameThreadAlive;
        pauseRequest = ::pauseRequest, paused = ::paused, gframecount = ::gframecount;
        std::memcpy(chatLineFrame, ::chatLineFrame, sizeof(chatLineFrame));
        std::memcpy(chatChunkMask, ::chatChunkMask, sizeof(chatChunkMask));
        std::memcpy(chatLines, ::chatLines, sizeof(chatLines));
        std::memcpy(pendingChat, ::pendingChat, sizeof(pendingChat));
        randomSeed = ::randomSeed, transport = netTransport;
        frameWorkTime = ::frameWorkTime, frameSleepTime = ::frameSleepTime, totalWorkTime = ::totalWorkTime;
        totalSleepTime = ::totalSleepTime, timedFrames = ::timedFrames;
    }
    void Restore() const
    {
        std::memcpy(::players, players, sizeof(players));
        ::playerCount = playerCount, ::networkAwarePlayers = networkAwarePlayers;
        ::networkGame = networkGame;
        SetLocalPlayer(localPlayer);
        std::memcpy(gameMessageOutbox, outbox, sizeof(outbox));
        std::memcpy(gameMessageInbox, inbox, sizeof(inbox));
        gameMessageOutboxCount = outboxCount, gameMessageInboxCount = inboxCount, gameMessageInboxRead = inboxRead;
        ::lastMessageTick = lastMessageTick, ::lastMessageTickSet = lastMessageTickSet;
        gameThreadRunning = running, gameThreadAlive = alive;
        ::pauseRequest = pauseRequest, ::paused = paused, ::gframecount = gframecount;
        std::memcpy(::chatLineFrame, chatLineFrame, sizeof(chatLineFrame));
        std::memcpy(::chatChunkMask, chatChunkMask, sizeof(chatChunkMask));
        std::memcpy(::chatLines, chatLines, sizeof(chatLines));
        std::memcpy(::pendingChat, pendingChat, sizeof(pendingChat));
        ::randomSeed = randomSeed, netTransport = transport;
        ::frameWorkTime = frameWorkTime, ::frameSleepTime = frameSleepTime, ::totalWorkTime = totalWorkTime;
        ::totalSleepTime = totalSleepTime, ::timedFrames = timedFrames;
    }
};

struct FaultsType {
    double loss, duplication, reordering;
};

// The wire between the machines: sequence numbers per sender, in-order
// delivery per receiver, duplicates dropped, and a resend of everything a
// peer has not yet taken.
struct Loopback {
    struct PacketType {
        i32 sender;
        u32 sequence;
        std::vector<u8> payload;
    };
    static inline FaultsType faults;
    static inline std::mt19937 random{1234};
    static inline std::vector<PacketType> sentBy[MAX_PLAYERS];
    static inline std::vector<PacketType> wire[MAX_PLAYERS];
    static inline std::map<u32, std::vector<u8>> early[MAX_PLAYERS][MAX_PLAYERS];
    static inline u32 expected[MAX_PLAYERS][MAX_PLAYERS];
    static inline int machines;
    static inline int duplicatesDropped;

    static bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; }
    static void Transmit(const PacketType& packet)
    {
        for (i32 receiver = 1; receiver <= machines; receiver++) {
            if (receiver == packet.sender || Chance(faults.loss))
                continue;
            std::vector<PacketType>& line = wire[receiver];
            int copies = Chance(faults.duplication) ? 2 : 1;
            for (int i = 0; i < copies; i++) {
                size_t at = line.size();
                if (Chance(faults.reordering) && !line.empty())
                    at = std::uniform_int_distribution<size_t>(0, line.size() - 1)(random);
                line.insert(line.begin() + (long)at, packet);
            }
        }
    }
    static int Broadcast(i32 slot, const void* data, u32 size)
    {
        const u8* bytes = (const u8*)data;
        PacketType packet = {slot, (u32)sentBy[slot].size(), std::vector<u8>(bytes, bytes + size)};
        sentBy[slot].push_back(packet);
        Transmit(packet);
        return 1;
    }
    static void Drain(i32 receiver)
    {
        for (PacketType& packet : wire[receiver]) {
            if (packet.sequence < expected[receiver][packet.sender] ||
                early[receiver][packet.sender].count(packet.sequence))
                duplicatesDropped++;
            else
                early[receiver][packet.sender][packet.sequence] = packet.payload;
        }
        wire[receiver].clear();
    }
    static u32 Receive(i32 slot, void* out, u32 size)
    {
        (void)size;
        i32 receiver = localPlayer;
        Drain(receiver);
        auto& held = early[receiver][slot];
        auto next = held.find(expected[receiver][slot]);
        if (next == held.end())
            return 0;
        std::memcpy(out, next->second.data(), next->second.size());
        u32 delivered = (u32)next->second.size();
        held.erase(next);
        expected[receiver][slot]++;
        return delivered;
    }
    static int Resend(i32 localSlot, i32 waitedPlayer)
    {
        (void)waitedPlayer;
        u32 oldest = (u32)sentBy[localSlot].size();
        for (i32 receiver = 1; receiver <= machines; receiver++)
            if (receiver != localSlot)
                oldest = std::min(oldest, expected[receiver][localSlot]);
        for (u32 sequence = oldest; sequence < sentBy[localSlot].size(); sequence++)
            Transmit(sentBy[localSlot][sequence]);
        return 1;
    }
    static int Wait(u32 milliseconds);
    static void Signal() {}
    static inline const NetTransportType table = {Broadcast, Receive, Resend, Wait, Signal};
};

// Who runs: one machine at a time, in turn.
struct Baton {
    static inline std::mutex mutex;
    static inline std::condition_variable turn;
    static inline int holder;
    static inline std::vector<MachineState> states;
    static inline std::vector<u8> finished;

    static int NextAfter(int machine)
    {
        int count = (int)states.size();
        for (int step = 1; step <= count; step++) {
            int next = (machine + step) % count;
            if (!finished[next])
                return next;
        }
        return -1;
    }
    // Called by the holder: parks its globals and wakes the next machine.
    static void Pass(int machine, bool wait)
    {
        std::unique_lock<std::mutex> lock(mutex);
        states[machine].Save();
        int next = NextAfter(machine);
        if (next >= 0)
            states[next].Restore();
        holder = next;
        turn.notify_all();
        if (wait)
            turn.wait(lock, [&] { return holder == machine; });
    }
    static void AwaitTurn(int machine)
    {
        std::unique_lock<std::mutex> lock(mutex);
        turn.wait(lock, [&] { return holder == machine; });
    }
};

// A machine that has ended no longer answers time-outs; its resend timer
// is served here, as if it went on running.
static void ResendForEndedMachines()
{
    for (int m = 0; m < (int)Baton::finished.size(); m++)
        if (Baton::finished[m])
            Loopback::Resend(m + 1, 0);
}

int Loopback::Wait(u32 milliseconds)
{
    i32 receiver = localPlayer;
    ResendForEndedMachines();
    Baton::Pass(receiver - 1, true);
    if (!wire[receiver].empty())
        return 1;
    HostSleep(milliseconds);
    return 0;
}

// Every executed message folds into its machine's checksum of the frame,
// together with a draw of the simulation's generator.
struct Executed {
    static inline GameMessageHandlerType originals[GAME_MESSAGE_IDS];
    static inline std::map<i32, u32> checksums[MAX_PLAYERS];
    static inline int count[MAX_PLAYERS];
    static inline std::string chat[MAX_PLAYERS];

    static u32 Fold(u32 hash, u32 word)
    {
        for (int i = 0; i < 4; i++)
            hash = (hash ^ ((word >> (8 * i)) & 0xFF)) * 16777619u;
        return hash;
    }
    static u32 Handle(GameMessageType* message, i32* result, u32 isLocal)
    {
        u32& hash = checksums[localPlayer].try_emplace(gframecount, 2166136261u).first->second;
        hash = Fold(hash, (u32)message->id);
        for (u32 word : message->data)
            hash = Fold(hash, word);
        hash = Fold(hash, GameRandom(1000));
        count[localPlayer]++;
        GameMessageHandlerType original = originals[message->id];
        return original ? original(message, result, isLocal) : 1;
    }
    static void Install()
    {
        for (i32 p = 0; p < MAX_PLAYERS; p++) {
            checksums[p].clear();
            count[p] = 0;
            chat[p].clear();
        }
        InitMessageHandlers();
        for (i32 id = 0; id < GAME_MESSAGE_IDS; id++) {
            originals[id] = gameMessageHandlers[id];
            gameMessageHandlers[id] = Handle;
        }
    }
};

struct ScriptType {
    int machines;
    int frames;
    FaultsType faults;
    int leaver; // 0 = nobody leaves
    int leaveAt;
};

// The orders each machine's player gives before a frame.
void PostScriptedOrders(const ScriptType& script, int frame)
{
    u32 me = (u32)localPlayer;
    for (int i = 0; i < (frame + (int)me) % 4; i++)
        PostGameMessage(KRMSG_MOVE, me << 24 | (u32)frame, (u32)(frame * 1024), (u32)i, 0xFFFFFFFFu);
    if (frame % 7 == (int)me)
        PostGameMessage(KRMSG_ATTACK, me, (u32)frame, 1u, 0u);
    if (me == 1 && frame == 10)
        PostGameMessage(KRMSG_PAUSE, 0u);
    if (me == 2 && frame == 14)
        PostGameMessage(KRMSG_UNPAUSE, 0u);
    if (frame == 20 + (int)me)
        PostChatMessage(me == 1 ? "Form up on the ridge" : "Moving out", 0);
    if ((int)me == script.leaver && frame == script.leaveAt)
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, me, (u32)gframecount + 13, 0u);
}

void RunMachine(const ScriptType& script, int machine)
{
    Baton::AwaitTurn(machine);
    BeginGameThread();
    for (int frame = 0; frame < script.frames && gameThreadRunning; frame++) {
        PostScriptedOrders(script, frame);
        if (!RunGameFrame())
            break;
        PublishDisplayState();
        if (displayChat[0])
            Executed::chat[localPlayer] += (const char*)displayChat + 1;
    }
    EndGameThread();
    std::unique_lock<std::mutex> lock(Baton::mutex);
    Baton::finished[machine] = 1;
    lock.unlock();
    Baton::Pass(machine, false);
}

struct LoopbackTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        HostSetManualClock(1);
        InitDisplayState();
        Executed::Install();
    }
    void Play(const ScriptType& script)
    {
        Loopback::machines = script.machines;
        Loopback::faults = script.faults;
        Loopback::random.seed(1234);
        Loopback::duplicatesDropped = 0;
        for (i32 p = 0; p < MAX_PLAYERS; p++) {
            Loopback::sentBy[p].clear();
            Loopback::wire[p].clear();
            for (i32 q = 0; q < MAX_PLAYERS; q++) {
                Loopback::early[p][q].clear();
                Loopback::expected[p][q] = 0;
            }
        }
        Baton::states.resize(script.machines);
        Baton::finished.assign(script.machines, 0);
        for (int m = 0; m < script.machines; m++) {
            SetupNetworkPlayers(script.machines, m + 1);
            InitNetwork();
            ResetChatAssembly();
            ResetGameRandom();
            gframecount = 0;
            pauseRequest = paused = 0;
            gameThreadRunning = gameThreadAlive = 1;
            netTransport = &Loopback::table;
            Baton::states[m].Save();
        }
        Baton::states[0].Restore();
        Baton::holder = 0;
        std::vector<std::thread> threads;
        for (int m = 0; m < script.machines; m++)
            threads.emplace_back(RunMachine, std::cref(script), m);
        for (std::thread& thread : threads)
            thread.join();
    }
    // Every frame that two machines both executed has the same checksum.
    void ExpectSameStreams(const ScriptType& script)
    {
        for (int p = 2; p <= script.machines; p++) {
            int compared = 0;
            for (const auto& [frame, hash] : Executed::checksums[1]) {
                auto other = Executed::checksums[p].find(frame);
                if (other == Executed::checksums[p].end())
                    continue;
                EXPECT_EQ(other->second, hash) << "machine " << p << " frame " << frame;
                compared++;
            }
            EXPECT_GT(compared, script.frames / 2) << "machine " << p;
        }
    }
};

TEST_F(LoopbackTest, TwoMachinesExecuteTheSameStream)
{
    ScriptType script = {2, 60, {0, 0, 0}, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::checksums[1], Executed::checksums[2]);
    EXPECT_GT(Executed::count[1], 100);
    EXPECT_EQ(Baton::states[0].gframecount, 60 - 4); // four frames paused
    EXPECT_EQ(Executed::chat[1], Executed::chat[2]);
    EXPECT_EQ(Executed::chat[1], "Form up on the ridgeMoving out");
}

TEST_F(LoopbackTest, FourMachinesSurviveLossDuplicationAndReordering)
{
    ScriptType script = {4, 80, {0.2, 0.2, 0.3}, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    for (int p = 2; p <= 4; p++)
        EXPECT_EQ(Executed::checksums[p], Executed::checksums[1]) << p;
    EXPECT_GT(Loopback::duplicatesDropped, 0);
    EXPECT_GT(CountLogged("Timed out waiting for network message"), 0);
    for (const MachineState& state : Baton::states)
        EXPECT_EQ(state.gframecount, 80 - 4);
}

TEST_F(LoopbackTest, ALeavingMachineStopsAndTheOthersGoOn)
{
    ScriptType script = {3, 70, {0.1, 0.1, 0.1}, 3, 30};
    Play(script);
    ExpectSameStreams(script);
    // Player 3 posted its leave at frame 26 (four were paused): it leaves at 39.
    EXPECT_EQ(Baton::states[2].gframecount, 39);
    EXPECT_EQ(Baton::states[2].players[3].leaveFrame, 39);
    for (int m = 0; m < 2; m++) {
        EXPECT_EQ(Baton::states[m].players[3].inGame, 0);
        EXPECT_EQ(Baton::states[m].gframecount, 70 - 4);
    }
    EXPECT_TRUE(Logged("Local player has quit\n"));
    EXPECT_TRUE(Logged("Player 3 'Cy' has left the game\n"));
}

TEST_F(LoopbackTest, ThreeMachinesWithHeavyLoss)
{
    ScriptType script = {3, 40, {0.5, 0.1, 0.5}, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::checksums[3], Executed::checksums[1]);
}

} // namespace
