// The sounds of play on the demo mission: each main path asks the effect
// cache for its sample, and the demo library holds a sound for it, heard
// from where it happens; the battle plays its side's CD track.
#include "ai/ai.h"
#include "ai/defcon.h"
#include "orders/speech.h"
#include "session/campaign.h"
#include "game/dispatch.h"
#include "game/handover.h"
#include "session/players.h"
#include "session/speech.h"
#include "orders/movement.h"
#include "orders/units.h"
#include "platform/cdaudio.h"
#include "platform/dx_sound.h"
#include "platform/cached_plays.h"
#include "support/demoview.h"
#include "ui/email.h"
#include "ui/replies.h"
#include "ui/sidebar.h"
#include "weapons/damage.h"
#include "world/collide.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

enum : u8 {
    HUMAN_JEEP = 2,
    SOLDIER = 25,
    BATTLESHIP = 16,
    MACHINE_TANK = 49,
    MACHINE_TROOPER = 70,
};
enum : u8 { ENEMY = 2 };

// A unit beside the listener, which stands at (x, y).
struct SoundScene {
    i32 x, y;
    UnitType* Add(u8 type, u8 owner) const
    {
        UnitType* unit = AddNewUnit(type, owner, x + 512, y, GetGroundHeight(&level, x + 512, y), 0, 0, 0);
        EXPECT_NE(unit, nullptr) << (int)type;
        return unit;
    }
};

void MineGoesOff(const SoundScene& scene)
{
    UnitType* mine = scene.Add(UTYPE_LANDMINE, ENEMY);
    mine->fuel = ENEMY;
    DetonateMine(mine);
}

void MachineTankCrushesSoldier(const SoundScene& scene)
{
    CrushTroop(scene.Add(MACHINE_TANK, ENEMY), scene.Add(SOLDIER, 1));
}

void JeepCrushesMachineTrooper(const SoundScene& scene)
{
    CrushTroop(scene.Add(HUMAN_JEEP, 1), scene.Add(MACHINE_TROOPER, ENEMY));
}

void SoldierShotDead(const SoundScene& scene)
{
    Hit(scene.Add(SOLDIER, ENEMY), nullptr, 10000, 256, nullptr, nullptr);
}

void MachineTrooperShotDead(const SoundScene& scene)
{
    Hit(scene.Add(MACHINE_TROOPER, ENEMY), nullptr, 10000, 256, nullptr, nullptr);
}

void BattleshipSinks(const SoundScene& scene)
{
    UnitType* ship = scene.Add(BATTLESHIP, ENEMY);
    ship->hitPoints = -1;
    SinkUnit(ship);
}

// The speech channels play what the game thread left pending this frame.
void OrderIsAnswered(const SoundScene& scene)
{
    ResetOrderReplies();
    gframecount = 300; // a JEEP's first reply of its run
    PlayOrderAcknowledge(scene.Add(HUMAN_JEEP, (u8)localPlayer));
    ServeSpeechChannels();
}

void TroopsArrive(const SoundScene& scene)
{
    AlertLocalPlayer(scene.Add(SOLDIER, (u8)localPlayer), 160, 165);
    ServeSpeechChannels();
}

// The window thread's request reaches the speech channel through the
// display hand-over and the game thread's next snapshot.
void SiteIsSelected(const SoundScene& scene)
{
    UnitType site = {};
    site.type = UTYPE_UNUSED;
    site.owner = (u8)localPlayer;
    site.x = scene.x, site.y = scene.y;
    PlaySelectAcknowledge(&site);
    PublishDisplayState();
    SnapshotDisplayState();
    ServeSpeechChannels();
}

// A chat line from another player goes from the game thread to the display,
// which shows it with a chime.
void ChatLineArrives(const SoundScene&)
{
    u8 line[CHAT_LINE_SIZE] = {2};
    std::memcpy(line + 1, "Hold the bridge", 16);
    ASSERT_EQ(PushChatLine(&pendingChat, line, "ChatLineArrives"), 1);
    SnapshotDisplayState();
    PublishDisplayState();
}

void DefconLevelChanges(const SoundScene&)
{
    UpdateDefconLevel();
    defconLevel = defconLevel == 5 ? 4 : defconLevel + 1;
    lastDefconAlertFrame = 0;
    gframecount = 1000;
    UpdateDefconLevel();
}

// The body of a mail is revealed word by word, with a click on every
// other word.
void MailIsRead(const SoundScene&)
{
    ASSERT_EQ(AddEMail("TARVO", "Commander", "Orders", "Hold the north bank until the convoy has crossed."), 1);
    OpenEMailPanel();
    for (int frame = 0; frame < 6; frame++) {
        framecount = framecount + 1;
        RunEMailPanel();
    }
    CloseEMailPanel();
}

struct SoundCaseType {
    const char* what;
    void (*happen)(const SoundScene& scene);
    i32 first, last; // the samples that may answer (a random pick from 0 to n)
};

const SoundCaseType soundCases[] = {
    {"a land mine going off", MineGoesOff, 140, 140},
    {"a machine tank crushing a soldier", MachineTankCrushesSoldier, 264, 267},
    {"a JEEP crushing a machine trooper", JeepCrushesMachineTrooper, 308, 308},
    {"a soldier shot dead screams", SoldierShotDead, 310, 315},
    {"a machine trooper shot dead bursts", MachineTrooperShotDead, 140, 140},
    {"a battleship starting to sink", BattleshipSinks, 145, 145},
    {"a JEEP answering its order", OrderIsAnswered, 14, 14},
    {"troops arriving for the player", TroopsArrive, 160, 160},
    {"the player's building site answering its selection", SiteIsSelected, 287, 287},
    {"a chat line arriving", ChatLineArrives, 134, 134},
    {"the computer's DEFCON level changing", DefconLevelChanges, 349, 349},
    {"a mail read in the e-mail panel", MailIsRead, 357, 357},
};

UnitType* FirstLocalUnit()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner == localPlayer)
            return unit;
    return nullptr;
}

TEST(PlaySoundsTest, EachMainPathOfPlayIsHeardFromTheDemoLibrary)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    ASSERT_TRUE(HasComputerPlayers());
    UnitType* local = FirstLocalUnit();
    ASSERT_NE(local, nullptr);
    SoundScene scene = {local->x, local->y};
    for (const SoundCaseType& c : soundCases) {
        SetSoundListener(scene.x, scene.y, 0);
        int before = CachedPlays(c.first, c.last);
        c.happen(scene);
        EXPECT_GT(CachedPlays(c.first, c.last), before) << c.what;
    }
    demo.Stop();
}

// Too far away a sound is not played at all, so nothing is cached.
TEST(PlaySoundsTest, ASoundOutOfEarshotOfTheCameraIsNotPlayed)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    UnitType* local = FirstLocalUnit();
    ASSERT_NE(local, nullptr);
    SetSoundListener(local->x + 30000, local->y, 0);
    int before = CachedPlays(140);
    MineGoesOff({local->x, local->y});
    EXPECT_EQ(CachedPlays(140), before);
    demo.Stop();
}

TEST(PlaySoundsTest, TheBattlePlaysItsSidesCdTrack)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    EXPECT_GE(cdTrackCount, 10);
    EXPECT_EQ(currentCdTrack, BattleCDTrack(localPlayerRecord->hardwareType, gameSave.currLevel));
    demo.Stop();
}

} // namespace
