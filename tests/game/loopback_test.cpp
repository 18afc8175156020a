// Two to four machines in one process, joined by a lossy loopback: each
// machine is a thread running the game thread's frames on its own units,
// and only the machine that holds the baton runs, with its own copy of the
// game's globals swapped in. After every frame each machine hashes its
// simulation; the machines must agree frame by frame.
#include "world/map_fixture.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "ai/ailists.h"
#include "ai/defcon.h"
#include "ai/teams.h"
#include "frontend/debrief.h"
#include "frontend/options.h"
#include "game/dispatch.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "game/lockstep.h"
#include "platform/random.h"
#include "support/harness.h"
#include "ui/message.h"
#include "ui/sidebar.h"
#include "mkdata/mkdata.h"
#include "unitinfo/unitinfo.h"
#include "weapons/damage.h"
#include "weapons/missiles.h"
#include "weapons/straightshots.h"
#include "weapons/weapons.h"
#include "world/destroyed.h"
#include "world/guidindex.h"
#include "world/vecroute.h"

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
    i32 inboxSenders[INBOX_SIZE];
    i32 outboxCount, inboxCount, inboxRead;
    UnitType* unitListRoot;
    UnitGuidIndexType guidIndex;
    NamedUnitType* namedUnitRoot;
    DestroyedUnitType* destroyedUnitRoot;
    i32 unitCount;
    u32 unitListChanges, unitGuidCounter, aiSubmarineTarget, aiGunshipTarget;
    DebriefStatsType debriefStats[MAX_PLAYERS];
    u32 lastMessageTick;
    u8 lastMessageTickSet;
    u32 running, alive, pauseRequest, paused;
    i32 gframecount;
    i32 chatLineFrame[MAX_CHAT_SENDERS];
    u32 chatChunkMask[MAX_CHAT_SENDERS];
    u8 chatLines[MAX_CHAT_SENDERS][CHAT_LINE_SIZE];
    ChatQueueType pendingChat, displayChatQueue;
    i32 chatShownFrame;
    u32 randomSeed;
    const NetTransportType* transport;
    i32 frameWorkTime, frameSleepTime, totalWorkTime, totalSleepTime, timedFrames;
    MissilePoolStateType missiles;
    TracerSoundStateType tracers;
    AIListEntryType *aiDefence, *aiFree, *aiHack, *aiNonAI;
    i32 aiDefenceCount, aiFreeCount, aiHackCount, aiNonAICount;
    u32 aiNonAIListChanges;
    AITeamType* aiTeams;
    i32 aiTeamCount;
    u32 nextTeamId;
    i32 aiCurrentPlayer, defconLevel, lastDefconAlertFrame;

    void SaveWeaponsAndAI()
    {
        missiles = GetMissilePoolState(), tracers = GetTracerSoundState();
        aiDefence = aiDefenceList, aiFree = aiFreeList, aiHack = aiHackList, aiNonAI = aiNonAIList;
        aiDefenceCount = ::aiDefenceCount, aiFreeCount = ::aiFreeCount, aiHackCount = ::aiHackCount;
        aiNonAICount = ::aiNonAICount, aiNonAIListChanges = ::aiNonAIListChanges;
        aiTeams = aiTeamList, aiTeamCount = ::aiTeamCount, nextTeamId = ::nextTeamId;
        aiCurrentPlayer = ::aiCurrentPlayer, defconLevel = ::defconLevel;
        lastDefconAlertFrame = ::lastDefconAlertFrame;
    }
    void RestoreWeaponsAndAI() const
    {
        SetMissilePoolState(missiles), SetTracerSoundState(tracers);
        aiDefenceList = aiDefence, aiFreeList = aiFree, aiHackList = aiHack, aiNonAIList = aiNonAI;
        ::aiDefenceCount = aiDefenceCount, ::aiFreeCount = aiFreeCount, ::aiHackCount = aiHackCount;
        ::aiNonAICount = aiNonAICount, ::aiNonAIListChanges = aiNonAIListChanges;
        aiTeamList = aiTeams, ::aiTeamCount = aiTeamCount, ::nextTeamId = nextTeamId;
        ::aiCurrentPlayer = aiCurrentPlayer, ::defconLevel = defconLevel;
        ::lastDefconAlertFrame = lastDefconAlertFrame;
        aiCurrentPlayerRecord = &::players[aiCurrentPlayer];
    }
    void Save()
    {
        SaveWeaponsAndAI();
        std::memcpy(players, ::players, sizeof(players));
        playerCount = ::playerCount, networkAwarePlayers = ::networkAwarePlayers;
        localPlayer = ::localPlayer, networkGame = ::networkGame;
        std::memcpy(outbox, gameMessageOutbox, sizeof(outbox));
        std::memcpy(inbox, gameMessageInbox, sizeof(inbox));
        std::memcpy(inboxSenders, gameMessageInboxSenders, sizeof(inboxSenders));
        unitListRoot = ::unitListRoot, namedUnitRoot = ::namedUnitRoot, destroyedUnitRoot = ::destroyedUnitRoot;
        guidIndex = unitGuidIndex;
        unitCount = ::unitCount, unitListChanges = ::unitListChanges, unitGuidCounter = GetUnitGuidCounter();
        aiSubmarineTarget = ::aiSubmarineTarget, aiGunshipTarget = ::aiGunshipTarget;
        std::memcpy(debriefStats, ::debriefStats, sizeof(debriefStats));
        outboxCount = gameMessageOutboxCount, inboxCount = gameMessageInboxCount, inboxRead = gameMessageInboxRead;
        lastMessageTick = ::lastMessageTick, lastMessageTickSet = ::lastMessageTickSet;
        running = gameThreadRunning, alive = gameThreadAlive;
        pauseRequest = ::pauseRequest, paused = ::paused, gframecount = ::gframecount;
        std::memcpy(chatLineFrame, ::chatLineFrame, sizeof(chatLineFrame));
        std::memcpy(chatChunkMask, ::chatChunkMask, sizeof(chatChunkMask));
        std::memcpy(chatLines, ::chatLines, sizeof(chatLines));
        pendingChat = ::pendingChat;
        displayChatQueue = ::displayChatQueue, chatShownFrame = ::chatShownFrame;
        randomSeed = ::randomSeed, transport = netTransport;
        frameWorkTime = ::frameWorkTime, frameSleepTime = ::frameSleepTime, totalWorkTime = ::totalWorkTime;
        totalSleepTime = ::totalSleepTime, timedFrames = ::timedFrames;
    }
    void Restore() const
    {
        RestoreWeaponsAndAI();
        std::memcpy(::players, players, sizeof(players));
        ::playerCount = playerCount, ::networkAwarePlayers = networkAwarePlayers;
        ::networkGame = networkGame;
        SetLocalPlayer(localPlayer);
        std::memcpy(gameMessageOutbox, outbox, sizeof(outbox));
        std::memcpy(gameMessageInbox, inbox, sizeof(inbox));
        std::memcpy(gameMessageInboxSenders, inboxSenders, sizeof(inboxSenders));
        ::unitListRoot = unitListRoot, ::namedUnitRoot = namedUnitRoot, ::destroyedUnitRoot = destroyedUnitRoot;
        unitGuidIndex = guidIndex;
        ::unitCount = unitCount, ::unitListChanges = unitListChanges;
        SetUnitGuidCounter(unitGuidCounter);
        ::aiSubmarineTarget = aiSubmarineTarget, ::aiGunshipTarget = aiGunshipTarget;
        std::memcpy(::debriefStats, debriefStats, sizeof(debriefStats));
        gameMessageOutboxCount = outboxCount, gameMessageInboxCount = inboxCount, gameMessageInboxRead = inboxRead;
        ::lastMessageTick = lastMessageTick, ::lastMessageTickSet = lastMessageTickSet;
        gameThreadRunning = running, gameThreadAlive = alive;
        ::pauseRequest = pauseRequest, ::paused = paused, ::gframecount = gframecount;
        std::memcpy(::chatLineFrame, chatLineFrame, sizeof(chatLineFrame));
        std::memcpy(::chatChunkMask, chatChunkMask, sizeof(chatChunkMask));
        std::memcpy(::chatLines, chatLines, sizeof(chatLines));
        ::pendingChat = pendingChat;
        ::displayChatQueue = displayChatQueue, ::chatShownFrame = chatShownFrame;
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

// The ended machines' timers run while a machine sleeps; run on every
// wait, their resends would keep every wire busy, no machine would sleep,
// and a packet lost after a machine ended would never be sent again.
int Loopback::Wait(u32 milliseconds)
{
    i32 receiver = localPlayer;
    Baton::Pass(receiver - 1, true);
    if (!wire[receiver].empty())
        return 1;
    HostSleep(milliseconds);
    ResendForEndedMachines();
    return 0;
}

// What each machine's simulation was after each frame, and the chat it showed.
struct Executed {
    static inline std::map<i32, u64> hashes[MAX_PLAYERS];
    static inline std::string chat[MAX_PLAYERS];
    static inline i32 mostMissiles[MAX_PLAYERS];
    // The senders of the orders for the computer's units each machine ran, by frame.
    static inline std::multimap<i32, i32> computerOrders[MAX_PLAYERS];
    static inline int ordersFor[MAX_PLAYERS][MAX_PLAYERS];

    static void Clear()
    {
        for (i32 p = 0; p < MAX_PLAYERS; p++) {
            hashes[p].clear();
            chat[p].clear();
            mostMissiles[p] = 0;
            computerOrders[p].clear();
            std::fill(ordersFor[p], ordersFor[p] + MAX_PLAYERS, 0);
        }
    }
};

// Every player has a tank, a trooper and a factory; GUID 0x100 times the
// player plus 0, 1 and 2.
u32 UnitOf(i32 player, int k)
{
    return 0x100u * (u32)player + (u32)k;
}

void MakeCast(int machines)
{
    for (i32 p = 1; p <= machines; p++) {
        i32 x = 4000 + 6000 * p;
        AddUnit(UnitOf(p, 0), 2, (u8)p, x, 5000, 1000, 0, 0, 0);
        AddUnit(UnitOf(p, 1), 25, (u8)p, x + 1500, 5000, 1000, 0, 0, 0);
        AddUnit(UnitOf(p, 2), 34, (u8)p, x, 12000, 1000, 0, 0, 0);
    }
}

struct ScriptType {
    int machines;
    int frames;
    FaultsType faults;
    int leaver; // 0 = nobody leaves
    int leaveAt;
    int spoofer;  // 0 = nobody speaks for others
    int victor;   // 0 = nobody claims victory
    int battle;   // 1: the tanks and troopers fight each other's
    int armed;    // 1: a JEEP and a tank a player, with their own weapons
    int computer; // computer players after the humans, armed alike; the humans give no orders
};

// Every player has a jeep and a tank, GUID 0x100 times the player plus 0
// and 1, the two sides' near each other.
void MakeArmedCast(int machines)
{
    for (i32 p = 1; p <= machines; p++) {
        i32 x = 8000 + 2500 * p;
        AddUnit(UnitOf(p, 0), UTYPE_JEEP, (u8)p, x, 8000, 1000, 0, 0, 0);
        AddUnit(UnitOf(p, 1), UTYPE_METANKB, (u8)p, x, 9500, 1000, 0, 0, 0);
    }
}

// The computer players come after the humans, each with a JEEP and a tank
// at its base, out of reach of the humans' units until they drive there.
int IsComputerUnit(const ScriptType& script, u32 guid)
{
    i32 owner = (i32)(guid >> 8);
    return owner > script.machines && owner <= script.machines + script.computer;
}

enum : i32 { COMPUTER_BASE_X = 26000, COMPUTER_APPROACH_X = 21000, APPROACH_FRAME = 100 };

void SeatComputerPlayers(const ScriptType& script)
{
    for (int c = 0; c < script.computer; c++)
        AddPlayer("Qorn", "Qorn (AI)", 0, SIDE_MACHINE, 10000, (u8)(4 - c), 1);
}

void MakeComputerCast(const ScriptType& script)
{
    for (int c = 0; c < script.computer; c++) {
        i32 computer = script.machines + 1 + c, y = 8000 + 4000 * c;
        AddUnit(UnitOf(computer, 0), UTYPE_JEEP, (u8)computer, COMPUTER_BASE_X, y, 1000, 0, 0, 0);
        AddUnit(UnitOf(computer, 1), UTYPE_METANKB, (u8)computer, COMPUTER_BASE_X, y + 1500, 1000, 0, 0, 0);
    }
}

// The humans' units drive up to the computer's base, one player after the other.
void PostApproach(int frame, u32 me)
{
    if (frame != APPROACH_FRAME * (i32)me)
        return;
    for (int k = 0; k < 2; k++)
        PostGameMessage(KRMSG_MOVE, UnitOf((i32)me, k), (u32)COMPUTER_APPROACH_X, 8000u + 1500u * k, ~0u);
}

// Orders for other players' units, a surrender, an alliance and a chat
// line in another player's name: each is refused on every machine.
void PostSpoofedOrders(int frame, u32 me)
{
    u32 victim = me == 1 ? 2 : 1;
    PostGameMessage(KRMSG_MOVE, UnitOf((i32)victim, frame % 2), 20000u, (u32)(frame * 200), ~0u);
    if (frame == 5)
        PostGameMessage(KRMSG_SELFDESTRUCT, UnitOf((i32)victim, 1));
    if (frame == 6)
        PostGameMessage(KRMSG_SELL, UnitOf((i32)victim, 2));
    if (frame == 7)
        PostGameMessage(KRMSG_ORDER, UnitOf((i32)victim, 2), 2u, 0u, 0u);
    if (frame == 8)
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_ELIMINATED, victim, 0u, 0u);
    if (frame == 9)
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_ALLIANCE, victim, me, 1u);
    if (frame == 12) {
        GameMessageType forged = {KRMSG_CHAT, {0u | victim << 8 | 12u << 16, 0x73657942u, 0, 0}};
        for (u32 chunk = 0; chunk < CHAT_CHUNKS; chunk++)
            PostGameMessage(KRMSG_CHAT, forged.data[0] | chunk, forged.data[1], 0u, 0u);
    }
}

// The orders each machine's player gives before a frame.
// A battle's orders: each side's tank goes for the other's trooper and its
// trooper for the other's tank, again every ten frames.
void PostBattleOrders(int frame, u32 me)
{
    u32 enemy = me == 1 ? 2 : 1;
    if (frame % 10 != (int)me)
        return;
    PostGameMessage(KRMSG_ATTACK, UnitOf((i32)me, 0), UnitOf((i32)enemy, 1), 1u, 0u);
    PostGameMessage(KRMSG_ATTACK, UnitOf((i32)me, 1), UnitOf((i32)enemy, 0), 1u, 0u);
}

void PostScriptedOrders(const ScriptType& script, int frame)
{
    u32 me = (u32)localPlayer;
    if (script.computer) {
        PostApproach(frame, me);
        if ((int)me == script.leaver && frame == script.leaveAt)
            PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, me, (u32)gframecount + 13, 0u);
        return;
    }
    if (script.battle) {
        PostBattleOrders(frame, me);
        return;
    }
    for (int i = 0; i < (frame + (int)me) % 4; i++)
        PostGameMessage(KRMSG_MOVE, UnitOf((i32)me, i % 2), (u32)(2000 + frame * 300), (u32)(1000 * me + 500 * i),
                        0xFFFFFFFFu);
    if (frame % 7 == (int)me)
        PostGameMessage(KRMSG_ATTACK, UnitOf((i32)me, 0), UnitOf(me == 1 ? 2 : 1, 0), 1u, 0u);
    if (frame % 9 == (int)me)
        PostGameMessage(KRMSG_STOP, UnitOf((i32)me, 1));
    if (frame == 3 + (int)me)
        PostGameMessage(KRMSG_ORDER, UnitOf((i32)me, 2), 2u, 0u, 0u);
    if ((int)me == script.spoofer)
        PostSpoofedOrders(frame, me);
    if ((int)me == script.victor && frame == 16)
        for (u32 other = 1; other <= (u32)script.machines; other++)
            if (other != me)
                PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, other, (u32)gframecount + 13, 0u);
    if (me == 1 && frame == 10)
        PostGameMessage(KRMSG_PAUSE, 0u);
    if (me == 2 && frame == 14)
        PostGameMessage(KRMSG_UNPAUSE, 0u);
    if (frame == 20 + (int)me)
        PostChatMessage(me == 1 ? "Form up on the ridge" : "Moving out", 0);
    if ((int)me == script.leaver && frame == script.leaveAt)
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_LEAVE, me, (u32)gframecount + 13, 0u);
}

// The orders for the computer's units that ran this frame, by sender.
void NoteComputerOrders(const ScriptType& script)
{
    for (i32 i = 0; i < gameMessageInboxCount; i++) {
        const GameMessageType& message = gameMessageInbox[i];
        if (message.id == KRMSG_ENDFRAME || !IsComputerUnit(script, message.data[0]))
            continue;
        Executed::computerOrders[localPlayer].insert({gframecount, gameMessageInboxSenders[i]});
        Executed::ordersFor[localPlayer][message.data[0] >> 8]++;
    }
}

void RunMachine(const ScriptType& script, int machine)
{
    Baton::AwaitTurn(machine);
    BeginGameThread();
    for (int frame = 0; frame < script.frames && gameThreadRunning; frame++) {
        PostScriptedOrders(script, frame);
        if (!RunGameFrame())
            break;
        Executed::hashes[localPlayer][gframecount] = HashSimulation();
        Executed::mostMissiles[localPlayer] = std::max(Executed::mostMissiles[localPlayer], missileCount);
        NoteComputerOrders(script);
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

struct LoopbackTest : MapTest {
    WeaponSystemType gun{};
    void SetUp() override
    {
        MapTest::SetUp();
        ASSERT_EQ(LoadHarnessLevel(root.path, 32, {}), 1);
        FreeUnitList();
        HostSetManualClock(1);
        InitDisplayState();
        Executed::Clear();
        InitMessageHandlers();
        gun.targetClass = TARGETCLASS_GROUND;
        unitInfo[UTYPE_METANKB].weaponSystems[0] = &gun;
        unitInfo[UTYPE_METANKB].cost = 300;
        unitInfo[UTYPE_METANKB].orderspeed = 20;
        unitLimit = 200;
    }
    void TearDown() override
    {
        FreeMachines();
        unitInfo[UTYPE_METANKB].weaponSystems[0] = nullptr;
        MapTest::TearDown();
    }
    static void FreeMachines()
    {
        for (MachineState& state : Baton::states) {
            state.Restore();
            if (aiFreeList)
                ShutdownAI(1);
            FreeUnitList();
            FreeMissilePool();
        }
        Baton::states.clear();
    }
    // Each machine its own unit list, missile pool, tracer timers and AI
    // lists; its list's change count apart from the others', so that no
    // cache of one machine's list is taken for another's.
    static void StartMachineLists(int machine)
    {
        ASSERT_EQ(InitUnitList(), 1);
        unitListChanges = (u32)(machine + 1) << 24;
        SetMissilePoolState({});
        ASSERT_EQ(InitMissilePool(), 1);
        ResetTracerSoundTimers();
        aiDefenceList = aiFreeList = aiHackList = aiNonAIList = nullptr;
        aiDefenceCount = aiFreeCount = aiHackCount = aiNonAICount = 0;
        aiTeamList = nullptr;
        aiTeamCount = 0;
    }
    void Play(const ScriptType& script)
    {
        FreeMachines();
        Executed::Clear();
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
            SeatComputerPlayers(script);
            InitNetwork();
            ResetChatAssembly();
            InitDisplayState();
            ResetGameRandom();
            StartMachineLists(m);
            ResetUnitGuid();
            if (script.armed) {
                MakeArmedCast(script.machines);
            } else {
                MakeCast(script.machines);
            }
            // The computer's units go to its lists as guards.
            if (script.computer) {
                MakeComputerCast(script);
                ASSERT_EQ(InitAI(1), 1);
            }
            ClearDebriefStats();
            aiSubmarineTarget = aiGunshipTarget = 0;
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
    // Every frame that two machines both played has the same hash.
    void ExpectSameStreams(const ScriptType& script)
    {
        for (int p = 2; p <= script.machines; p++) {
            int compared = 0;
            for (const auto& [frame, hash] : Executed::hashes[1]) {
                auto other = Executed::hashes[p].find(frame);
                if (other == Executed::hashes[p].end())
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
    ScriptType script = {2, 60, {0, 0, 0}, 0, 0, 0, 0, 0, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::hashes[1], Executed::hashes[2]);
    EXPECT_EQ(Baton::states[0].gframecount, 60 - 4); // four frames paused
    EXPECT_EQ(Executed::chat[1], Executed::chat[2]);
    EXPECT_EQ(Executed::chat[1], "Form up on the ridgeMoving out");
    // The orders reached the units: each player's factory took its order.
    for (const MachineState& state : Baton::states)
        for (i32 p = 1; p <= 2; p++)
            EXPECT_EQ(state.players[p].unitsOrdered, 1) << p;
}

// The battle's guns hit at once: a point a shot, and a deadly shot at
// player 1's units on game frame 55, on which a dying trooper's scream is
// chosen.
struct BattleGun {
    static i32 Damage(WeaponSystemType*, UnitType* target, MissileType*)
    {
        return target->owner == 1 && gframecount % 100 == 55 ? 1000 : 1;
    }
    static i32 Fire(UnitType* unit, WeaponSystemType* system)
    {
        if (unit->target)
            Hit(unit->target, system, 0, FULL_HIT, unit, nullptr);
        return 1;
    }
};

// Two machines fight one scripted battle with a lossy wire: they agree
// frame by frame. The English player's own trooper dying on frame 55 drew
// the scream's number on its own machine alone before the draw was made
// on every machine.
TEST_F(LoopbackTest, TwoMachinesFightingOneBattleKeepEqualHashes)
{
    languageIndex = LANGUAGE_ENGLISH;
    gun.range = 16, gun.reloadTime = 1, gun.salvoSize = 250, gun.salvoSpacing = 0; // a shot every frame
    gun.damageCallback = BattleGun::Damage, gun.fireCallback = BattleGun::Fire;
    unitInfo[UTYPE_INFANT].weaponSystems[0] = &gun;
    ScriptType script = {2, 70, {0.2, 0.1, 0.2}, 0, 0, 0, 0, 1, 0, 0};
    Play(script);
    unitInfo[UTYPE_INFANT].weaponSystems[0] = nullptr;
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::hashes[1], Executed::hashes[2]);
    for (const MachineState& state : Baton::states) {
        EXPECT_EQ(state.debriefStats[1].unitsLost, 2) << "player 1's tank and trooper fell on frame 55";
        EXPECT_EQ(state.debriefStats[2].unitsDestroyed, 2);
    }
    languageIndex = 0;
}

TEST_F(LoopbackTest, FourMachinesSurviveLossDuplicationAndReordering)
{
    ScriptType script = {4, 80, {0.2, 0.2, 0.3}, 0, 0, 0, 0, 0, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    for (int p = 2; p <= 4; p++)
        EXPECT_EQ(Executed::hashes[p], Executed::hashes[1]) << p;
    EXPECT_GT(Loopback::duplicatesDropped, 0);
    EXPECT_GT(CountLogged("Timed out waiting for network message"), 0);
    for (const MachineState& state : Baton::states)
        EXPECT_EQ(state.gframecount, 80 - 4);
}

TEST_F(LoopbackTest, ALeavingMachineStopsAndTheOthersGoOn)
{
    ScriptType script = {3, 70, {0.1, 0.1, 0.1}, 3, 30, 0, 0, 0, 0, 0};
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
    ScriptType script = {3, 40, {0.5, 0.1, 0.5}, 0, 0, 0, 0, 0, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::hashes[3], Executed::hashes[1]);
}

// A peer that orders another player's units, surrenders or allies in its
// name or chats as it changes nothing on any machine.
TEST_F(LoopbackTest, AMachineSpeakingForAnotherPlayerChangesNothing)
{
    ScriptType clean = {3, 40, {0.1, 0.1, 0.1}, 0, 0, 0, 0, 0, 0, 0};
    Play(clean);
    ExpectSameStreams(clean);
    std::map<i32, u64> expected = Executed::hashes[1];
    std::string chat = Executed::chat[1];
    ScriptType spoofed = clean;
    spoofed.spoofer = 2;
    Play(spoofed);
    ExpectSameStreams(spoofed);
    for (int p = 1; p <= 3; p++)
        EXPECT_EQ(Executed::hashes[p], expected) << p;
    EXPECT_EQ(Executed::chat[1], chat);
    EXPECT_GT(CountLogged("DispatchGameMessage: Refused message 4 of player 2 for another player (0x100)"), 0);
    EXPECT_TRUE(Logged("DispatchGameMessage: Refused message 26 of player 2"));
    EXPECT_TRUE(Logged("DispatchGameMessage: Refused message 29 of player 2"));
    for (const MachineState& state : Baton::states) {
        EXPECT_EQ(state.players[1].eliminated, 0);
        EXPECT_EQ(state.players[1].allies[2], 0);
    }
}

// The claim of victory names every other player's leave frame, and every
// machine accepts it from the claimant.
TEST_F(LoopbackTest, AClaimOfVictoryTakesTheOtherPlayersOut)
{
    ScriptType script = {3, 48, {0, 0, 0}, 0, 0, 0, 1, 0, 0, 0};
    Play(script);
    ExpectSameStreams(script);
    // Posted at frame 16, played at game frame 12 (four were paused): out at 25.
    for (int m = 1; m < 3; m++)
        EXPECT_EQ(Baton::states[m].gframecount, 25) << m;
    EXPECT_EQ(Baton::states[0].players[2].inGame, 0);
    EXPECT_EQ(Baton::states[0].players[3].inGame, 0);
    EXPECT_EQ(Baton::states[0].gframecount, 48 - 4);
}

// The battle with the units' own weapons: the unit-type rows of the demo
// root, with a box for the shots to hit.
struct ArmedLoopbackTest : LoopbackTest {
    QmtObjectType box{};
    void SetUp() override
    {
        LoopbackTest::SetUp();
        unitInfo[UTYPE_METANKB].weaponSystems[0] = nullptr;
        ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
        InitUnitInfo();
        // The muzzle flashes' and debris' systems; each machine makes its
        // own pool.
        ASSERT_EQ(InitWeaponSystems(), 1);
        FreeMissilePool();
        box.minX = box.minY = -250, box.maxX = box.maxY = 250;
        box.minZ = 0, box.maxZ = 300, box.planRadius = 300, box.radius = 400;
        for (u8 type : {UTYPE_JEEP, UTYPE_METANKB})
            unitInfo[type].object = &box;
    }
    void TearDown() override
    {
        FreeMachines();
        FreeWeaponSystems();
        FreeUnitInfo();
        LoopbackTest::TearDown();
    }
    // Each side's units alive on the machine, and the hit points they have.
    static i32 HitPointsOf(const MachineState& state, i32 player)
    {
        state.Restore();
        i32 sum = 0;
        for (int k = 0; k < 2; k++)
            if (const UnitType* unit = FindUnitByGuid(UnitOf(player, k)))
                sum += (unit->flags & UNIT_DESTROYED) ? 0 : unit->hitPoints;
        return sum;
    }
};

// Two machines fight with the JEEPs' tracers against the tanks and the
// tanks' guns against the JEEPs, over a lossy wire: every machine keeps
// its own missiles and tracer sound timers, and they agree frame by frame.
TEST_F(ArmedLoopbackTest, TwoMachinesFightingWithTheirOwnWeaponsKeepEqualHashes)
{
    i32 full = unitInfo[UTYPE_JEEP].maxhealth + unitInfo[UTYPE_METANKB].maxhealth;
    ScriptType script = {2, 200, {0.2, 0.1, 0.2}, 0, 0, 0, 0, 1, 1, 0};
    Play(script);
    ExpectSameStreams(script);
    EXPECT_EQ(Executed::hashes[1], Executed::hashes[2]);
    for (i32 p = 1; p <= 2; p++) {
        EXPECT_GT(Executed::mostMissiles[p], 0) << "shots flew on machine " << p;
        for (const MachineState& state : Baton::states)
            EXPECT_LT(HitPointsOf(state, p), full) << "player " << p << "'s units were hit";
    }
    EXPECT_EQ(HitPointsOf(Baton::states[0], 1), HitPointsOf(Baton::states[1], 1));
    EXPECT_EQ(HitPointsOf(Baton::states[0], 2), HitPointsOf(Baton::states[1], 2));
}

// The packets a machine posted that order the computer's units.
int SentForComputer(i32 slot, const ScriptType& script)
{
    int count = 0;
    for (const Loopback::PacketType& packet : Loopback::sentBy[slot]) {
        GameMessageType message;
        DecodeGameMessage(packet.payload.data(), &message);
        count += message.id != KRMSG_ENDFRAME && IsComputerUnit(script, message.data[0]);
    }
    return count;
}

// The computer's guards open fire on the humans' units. Both machines run
// the computer alike; only player 1's machine, which speaks for it, posts
// its orders, and both run them. With two computer players each is polled
// every other frame, on both machines alike.
TEST_F(ArmedLoopbackTest, TwoMachinesWithTheComputersUnitsFightingKeepEqualHashes)
{
    i32 full = unitInfo[UTYPE_JEEP].maxhealth + unitInfo[UTYPE_METANKB].maxhealth;
    for (int computers = 1; computers <= 2; computers++) {
        ScriptType script = {2, 300, {0.2, 0.1, 0.2}, 0, 0, 0, 0, 0, 1, computers};
        Play(script);
        ExpectSameStreams(script);
        EXPECT_EQ(Executed::hashes[1], Executed::hashes[2]) << computers;
        EXPECT_EQ(Executed::computerOrders[2], Executed::computerOrders[1]) << computers;
        for (const auto& [frame, sender] : Executed::computerOrders[1])
            EXPECT_EQ(sender, 1) << computers << " frame " << frame;
        for (i32 c = 3; c < 3 + computers; c++)
            EXPECT_GT(Executed::ordersFor[1][c], 0) << "player " << c << "'s units acted";
        EXPECT_GT(SentForComputer(1, script), 0);
        EXPECT_EQ(SentForComputer(2, script), 0) << "the other machine drops the computer's orders before posting";
        EXPECT_FALSE(Logged("Refused message"));
        EXPECT_LT(HitPointsOf(Baton::states[0], 1) + HitPointsOf(Baton::states[0], 2), 2 * full)
            << "the computer's guards hit the humans' units";
        for (i32 p = 1; p < 3 + computers; p++)
            EXPECT_EQ(HitPointsOf(Baton::states[0], p), HitPointsOf(Baton::states[1], p)) << p;
    }
}

// Player 1 leaves before the humans reach the computer's base: from its
// leave frame on, player 2's machine speaks for the computer, and the
// computer answers player 2's approach.
TEST_F(ArmedLoopbackTest, WhenTheComputersSpeakerLeavesTheNextHumanSpeaksForIt)
{
    ScriptType script = {2, 400, {0.2, 0.1, 0.2}, 1, 150, 0, 0, 0, 1, 1};
    Play(script);
    for (const auto& [frame, hash] : Executed::hashes[1])
        EXPECT_EQ(Executed::hashes[2][frame], hash) << "frame " << frame;
    i32 leaveFrame = Baton::states[1].players[1].leaveFrame;
    EXPECT_EQ(Baton::states[0].gframecount, leaveFrame);
    EXPECT_EQ(Baton::states[1].players[1].inGame, 0);
    EXPECT_FALSE(Executed::computerOrders[2].empty()) << "the computer goes on acting after its speaker left";
    for (const auto& [frame, sender] : Executed::computerOrders[2]) {
        EXPECT_GT(frame, leaveFrame);
        EXPECT_EQ(sender, 2) << "frame " << frame;
    }
    EXPECT_GT(SentForComputer(2, script), 0);
    EXPECT_EQ(SentForComputer(1, script), 0);
}

} // namespace
