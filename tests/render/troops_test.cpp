/*
 * Checks which sprite SelectTroopSprite picks for a foot soldier: the animation, the frame in it
 * and whether it is mirrored. The choice depends on the unit's type, hit points, heading and
 * action, and on shared state such as the camera's yaw, the frame counter, the level and the
 * owner's side and colour. The fixture supplies a small texture library in memory, and its Frame
 * helper turns the sprite pointer back into a frame number. Selecting a sprite also changes
 * things: it can start a death effect and mark a finished death in the unit's hit points.
 */
#include "platform/dataroot.h"

#include "session/campaign.h"
#include "session/mode.h"
#include "session/players.h"
#include "render/objload.h"
#include "render/texlib.h"
#include "render/troops.h"
#include "ui/camera.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "world/units.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum : u8 { TROOPER = 25, SAPPER = 29, STORY_TROOP = 32, MACHINE_TROOPER = 70 };

// An object library holding the named animations, each of 30 frames.
struct TroopTest : DataRootTest {
    static constexpr int ANIMATIONS = 6;
    TextureType frames[ANIMATIONS][30] = {};
    TextureLibEntryType entries[ANIMATIONS] = {};
    u8 used[ANIMATIONS] = {};
    TextureLibType library = {};
    const char* names[ANIMATIONS] = {"humdeth.flc",  "firedeth.flc", "qorndeth.flc",
                                     "scientst.flc", "tribemen.flc", "wrldldr.flc"};
    void SetUp() override
    {
        DataRootTest::SetUp();
        for (int i = 0; i < ANIMATIONS; i++) {
            // Only the first record of an animation needs the count; the others are told apart by
            // their address.
            frames[i][0].frames = 30;
            std::snprintf(entries[i].name, sizeof(entries[i].name), "%s", names[i]);
            entries[i].first = frames[i];
        }
        library.entries = entries;
        library.usedFlags = used;
        library.textureCount = ANIMATIONS;
        textureLib = &library;
        for (auto& type : teamtroops)
            for (auto& variant : type)
                variant[0].frames = TROOP_FRAMES;
        players[1].colourIndex = 1;
        players[2].colourIndex = 2;
        cameraYaw = 0;
        framecount = 0;
        ForgetTroopAnimations();
        ClearDisplayAnimFX();
    }
    void TearDown() override
    {
        textureLib = nullptr;
        // The animations found during a test point into this fixture's arrays, so they must be
        // forgotten before the arrays go.
        ForgetTroopAnimations();
        gameSave.currLevel = 0;
        players[1].hardwareType = 0;
        DataRootTest::TearDown();
    }
    TextureType* Animation(const char* name)
    {
        for (int i = 0; i < ANIMATIONS; i++)
            if (std::string(names[i]) == name)
                return frames[i];
        return nullptr;
    }
    // A living, standing unit: positive hit points keep it out of the death animations, and
    // waypointIndex -1 means that it is not walking anywhere.
    static UnitType Trooper(u8 type, u8 owner)
    {
        UnitType unit = {};
        unit.guid = 0x40000001;
        unit.type = type;
        unit.owner = owner;
        unit.hitPoints = 50;
        unit.animFrame = 1;
        unit.waypointIndex = -1;
        return unit;
    }
    // The frame number shown (from 1), or 0 for nothing.
    static int Frame(UnitType* unit, TextureType* animation, int* mirror = nullptr)
    {
        TroopSpriteType sprite = {};
        if (!SelectTroopSprite(unit, &sprite))
            return 0;
        if (mirror)
            *mirror = sprite.mirror;
        int frame = (int)(sprite.frame - animation) + 1;
        // A sprite outside the expected animation gives -1, so a wrong animation cannot pass for
        // nothing shown.
        return frame >= 1 && frame <= animation->frames ? frame : -1;
    }
};

// The frame is 6 - |hp| and no less than 1, so the animation runs backwards: -1 gives 5, -4 gives
// 2 and -6 gives 1. At the end the hit points become -99, which marks the death as finished and
// keeps the last frame in place.
TEST_F(TroopTest, AMachineTroopersDeathStartsItsEffectOnceAndCountsDown)
{
    UnitType unit = Trooper(MACHINE_TROOPER, 2);
    TextureType* death = Animation("qorndeth.flc");
    unit.hitPoints = -1;
    // Several drawn frames show the same game frame.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(Frame(&unit, death), 5);
    EXPECT_EQ(displayOwnFXCount, 1) << "started once, on the window thread's own list";
    EXPECT_EQ(displayOwnFX[0].effect, 16);
    EXPECT_EQ(displayOwnFX[0].width, 256);
    EXPECT_EQ(displayOwnFX[0].height, 600);
    EXPECT_EQ(animFXCount, 0) << "the game thread's pool is not touched";
    std::vector<int> shown;
    for (i16 hp = -2; hp >= -6; hp--) {
        unit.hitPoints = hp;
        shown.push_back(Frame(&unit, death));
    }
    EXPECT_EQ(shown, (std::vector<int>{4, 3, 2, 1, 1}));
    EXPECT_EQ(unit.hitPoints, -99);
    EXPECT_EQ(Frame(&unit, death), 1);
    EXPECT_EQ(unit.hitPoints, -99);
    UnitType blown = Trooper(MACHINE_TROOPER, 2);
    // A new guid, so that the missing effect cannot be put down to the first unit's having been
    // started already.
    blown.guid++;
    blown.hitPoints = -1;
    blown.animSeq = 2;
    EXPECT_EQ(Frame(&blown, death), 5);
    EXPECT_EQ(displayOwnFXCount, 1) << "a unit blown apart starts no effect";
}

// animSeq picks the kind of death, and the frame is |hp| plus an offset, held at the end of its
// range. Blown apart at -6 gives 6 + 3 = 9, the last frame, so the hit points turn to -99. For the
// kind with animSeq 1 the offset also depends on the view: from the left at -12, 12 + 9 = 21 is
// held at 19.
TEST_F(TroopTest, AHumanTroopersDeathFollowsItsKindAndTheViewingAngle)
{
    struct Case {
        const char* what;
        u8 animSeq;
        i32 heading;
        i16 hitPoints;
        const char* animation;
        int frame, mirror;
        i16 hitPointsAfter;
    } cases[] = {
        {"shot: |hp|", 0, 0, -3, "humdeth.flc", 3, 0, -3},
        {"shot: ended at 9", 0, 0, -9, "humdeth.flc", 9, 0, -99},
        {"blown: |hp| + 3", 2, 0, -2, "humdeth.flc", 5, 0, -2},
        {"blown: ended at 9", 2, 0, -6, "humdeth.flc", 9, 0, -99},
        {"burnt: |hp|", 3, 0, -7, "firedeth.flc", 7, 0, -7},
        {"burnt: ended at 16", 3, 0, -20, "firedeth.flc", 16, 0, -99},
        {"other, seen from the right: + 9 mirrored", 1, 200, -4, "humdeth.flc", 13, 1, -4},
        {"other, seen from the left: + 9", 1, 1000, -4, "humdeth.flc", 13, 0, -4},
        {"other, from the side: ended at 19", 1, 1000, -12, "humdeth.flc", 19, 0, -99},
        {"other, from the front: + 19 at first", 1, 0, -4, "humdeth.flc", 23, 0, -4},
        {"other, from behind: + 3 later", 1, 600, -5, "humdeth.flc", 8, 0, -5},
        {"other, from behind: ended at 9", 1, 600, -6, "humdeth.flc", 9, 0, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitType unit = Trooper(TROOPER, 1);
        unit.animSeq = c.animSeq;
        unit.heading = c.heading;
        unit.hitPoints = c.hitPoints;
        // Starts at a value the selection never gives, so a mirror flag that was not filled in
        // shows up.
        int mirror = -1;
        EXPECT_EQ(Frame(&unit, Animation(c.animation), &mirror), c.frame);
        EXPECT_EQ(mirror, c.mirror);
        EXPECT_EQ(unit.hitPoints, c.hitPointsAfter);
    }
    EXPECT_EQ(displayOwnFXCount, 0);
}

// Heading and camera yaw are added in quarter degrees, 1440 to a turn, and the sum falls into one
// of four quarters. The walk frame then gets 0 from the front, 9 from the side and 18 from behind,
// with one side mirrored. For example 1200 + 400 = 1600 wraps to 160, which is the front and gives
// frame 4, while 200 + 400 = 600 is behind and gives 4 + 18 = 22.
TEST_F(TroopTest, AWalkingTrooperShowsTheCycleOfItsDirectionAndTeam)
{
    struct Case {
        i32 heading, yaw;
        int frame, mirror;
    } cases[] = {
        {0, 0, 4, 0},    {179, 0, 4, 0},   {180, 0, 13, 1}, {539, 0, 13, 1},   {540, 0, 22, 0},   {899, 0, 22, 0},
        {900, 0, 13, 0}, {1259, 0, 13, 0}, {1260, 0, 4, 0}, {1200, 400, 4, 0}, {200, 400, 22, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " + " << c.yaw);
        UnitType unit = Trooper(TROOPER, 1);
        unit.animFrame = 4;
        unit.heading = c.heading;
        cameraYaw = c.yaw;
        int mirror = -1;
        EXPECT_EQ(Frame(&unit, teamtroops[0][1], &mirror), c.frame);
        EXPECT_EQ(mirror, c.mirror);
    }
}

// Each work frame lasts three game frames and the cycle has four, 2 to 5: at framecount 11 it is 2
// + 11 / 3 = 5, and at 12 it starts again at 2.
TEST_F(TroopTest, ASapperLayingAMineInPlaceCyclesItsWorkFrames)
{
    UnitType unit = Trooper(SAPPER, 1);
    unit.action = 3;
    std::vector<int> shown;
    for (framecount = 0; framecount < 15; framecount++)
        shown.push_back(Frame(&unit, teamtroops[SAPPER - 25][1]));
    EXPECT_EQ(shown, (std::vector<int>{2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 2, 2, 2}));
    // framecount is now 15, where the work cycle would show 3; frame 1 is the unit's own walk
    // frame.
    unit.waypointIndex = 0;
    EXPECT_EQ(Frame(&unit, teamtroops[SAPPER - 25][1]), 1) << "walking to the site";
}

// The same type can look different by level and by its owner's side, and where no guise applies
// the normal walk cycle is expected. The rows include near misses, such as a plain trooper on
// level 14.
TEST_F(TroopTest, StoryCharactersTakeTheirGuiseByLevelAndSide)
{
    struct Case {
        u8 type;
        i16 level;
        u8 side;
        const char* animation; // null: the walk cycle
    } cases[] = {
        {STORY_TROOP, 14, SIDE_HUMAN, "wrldldr.flc"}, {STORY_TROOP, 14, SIDE_MACHINE, "wrldldr.flc"},
        {STORY_TROOP, 4, SIDE_HUMAN, "scientst.flc"}, {STORY_TROOP, 4, SIDE_MACHINE, nullptr},
        {TROOPER, 3, SIDE_MACHINE, "tribemen.flc"},   {TROOPER, 14, SIDE_HUMAN, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (int)c.type << " level " << c.level << " side " << (int)c.side);
        gameSave.currLevel = c.level;
        players[1].hardwareType = c.side;
        UnitType unit = Trooper(c.type, 1);
        unit.flags = UNIT_INDISGUISE;
        TextureType* expected = c.animation ? Animation(c.animation) : teamtroops[c.type - 25][1];
        EXPECT_EQ(Frame(&unit, expected), 1);
    }
}

// A frame outside the animation, or a team colour without a variant, must give 0 and not a pointer
// past the array. From behind, 12 + 18 = 30 is just too far.
TEST_F(TroopTest, NothingIsShownOutsideTheAnimation)
{
    struct Case {
        const char* what;
        u8 colourIndex;
        u8 animFrame;
        i32 heading;
        int shown;
    } cases[] = {
        {"the last walk frame", 1, 11, 600, 1}, // 11 + 18 from behind is frame 29
        {"past the last frame", 1, 12, 600, 0}, {"frame 0 from the front", 1, 0, 0, 0},
        {"team colour 3", 3, 1, 0, 1},          {"team colour 4 has no variant", 4, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        players[1].colourIndex = c.colourIndex;
        UnitType unit = Trooper(TROOPER, 1);
        unit.animFrame = c.animFrame;
        unit.heading = c.heading;
        TroopSpriteType sprite = {};
        EXPECT_EQ(SelectTroopSprite(&unit, &sprite), c.shown);
    }
}

// An empty library makes the first lookup fail. The failure must not be remembered, so once the
// entries are back the same unit shows frame 6 - 2 = 4.
TEST_F(TroopTest, AMissingDeathAnimationShowsNothingAndIsLookedUpAgain)
{
    library.textureCount = 0;
    UnitType unit = Trooper(MACHINE_TROOPER, 2);
    unit.hitPoints = -2;
    TroopSpriteType sprite = {};
    EXPECT_EQ(SelectTroopSprite(&unit, &sprite), 0);
    library.textureCount = ANIMATIONS;
    EXPECT_EQ(Frame(&unit, Animation("qorndeth.flc")), 4);
}

} // namespace
