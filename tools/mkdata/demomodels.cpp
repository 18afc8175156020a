/*
 * Makes the demo object library by running the unit table's own set-up code and building a simple
 * model for each name it asks for and does not find. A name's role in the table (tank, ship,
 * turret, shadow and so on) picks the parts, and a hash of the name picks many of the sizes, so
 * each run gives the same models. The sources run one after another and put their models into one
 * shared list, in which a later model takes the place of an earlier one with the same name. Their
 * order therefore matters: the deck must come after the table's models. The finished list is
 * packed and written as data/objects.jpl.
 */
#include "demomodels.h"
#include "effectfiles.h"

#include "demomaps.h"
#include "mkdata.h"
#include "platform/mem.h"
#include "render/anim.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"

#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>

// Holds one entry per exact name, in the order in which the names were first added.
static std::vector<DemoModelType> demoModels;

// Builds a model without adding it to the shared list, so AddWalkerModel can also use it to look
// at the vertices before it makes the frames.
DemoModelType MakeDemoModel(const std::string& name, const std::vector<DemoPartType>& parts)
{
    DemoModelType model;
    model.name = name;
    for (const DemoPartType& part : parts)
        AddDemoPart(model, part);
    SortAllPolygons(model);
    return model;
}

void AddDemoModel(const std::string& name, const std::vector<DemoPartType>& parts,
                  const std::vector<std::array<float, 6>>& subBoxes,
                  const std::vector<std::vector<DemoFrameRecordType>>& frames)
{
    DemoModelType model = MakeDemoModel(name, parts);
    model.subBoxes = subBoxes;
    model.frames = frames;
    // A replacement keeps the earlier entry's place in the list but takes over nothing else from
    // it: sub-boxes and frames are replaced too. Names are compared with case here, unlike in
    // NoteMissedName.
    for (DemoModelType& earlier : demoModels)
        if (earlier.name == name) {
            earlier = model;
            return;
        }
    demoModels.push_back(model);
}

const std::vector<DemoModelType>& DemoModels()
{
    return demoModels;
}

void ClearDemoModels()
{
    demoModels.clear();
}

// What a model of the unit-type table is for, by the row and the field that ask for it.
enum ModelRoleType : int {
    ROLE_TANK,
    ROLE_SHIP,
    ROLE_AIRCRAFT,
    ROLE_HOVERCRAFT,
    ROLE_WALKER,
    ROLE_BUILDING,
    ROLE_PAD,
    ROLE_SHADOW,
    ROLE_UNDERWATER,
    ROLE_TURRET,
    ROLE_COMPONENT,
    ROLE_BRIDGE,
};

// The row is the one that first asked for the model; it decides the team texture and, for walkers,
// headquarters and the demo deck, the shape.
struct TableModelType {
    ModelRoleType role;
    int row;
    bool ownTurret; // a body whose turret is a model of its own
};

// The walkers and the number of animation frames their cycles reach.
static const struct {
    int row;
    // Counts the rest frame as well: 59 means the rest frame and 58 walking frames.
    int frames;
} walkerFrames[] = {{49, 59}, {50, 71}, {52, 61}, {56, 61}};

static std::vector<std::string> missedNames;

// Runs as qmtMissedObjectHook during the first build of the table. Names that differ only in case
// count as one, and a name that would not fit an object's name field with its terminator is
// dropped.
static void NoteMissedName(const char* name)
{
    for (const std::string& known : missedNames)
        if (strcasecmp(known.c_str(), name) == 0)
            return;
    if (std::strlen(name) < QMT_OBJECT_NAME_SIZE)
        missedNames.push_back(name);
}

static const UnitBalanceType* BalanceOf(const char* model)
{
    // A null name skips the loop and gives null, which BodyRole takes to mean a row without
    // balance data.
    for (int i = 0; model && i < unitBalanceCount; i++)
        if (strcasecmp(unitBalance[i].model, model) == 0)
            return &unitBalance[i];
    return nullptr;
}

static int IsWalkerRow(int row)
{
    for (const auto& walker : walkerFrames)
        if (walker.row == row)
            return 1;
    return 0;
}

// The order of the tests decides the role: the walker rows and the bridge flag win over the
// balance category, and hovering is looked at only once air and sea are ruled out. What is left
// counts as a tank.
static ModelRoleType BodyRole(int row)
{
    const UnitInfoType& info = unitInfo[row];
    const UnitBalanceType* balance = BalanceOf(info.modelName);
    if (IsWalkerRow(row))
        return ROLE_WALKER;
    if (info.flags & UNITFLAG_BRIDGE)
        return ROLE_BRIDGE;
    // A row without balance data is taken for a building. Among buildings, "pad" or "airfld"
    // anywhere in the model name, in either case, makes it a flat pad.
    if (!balance || std::strcmp(balance->category, "building") == 0)
        return strcasestr(info.modelName, "pad") || strcasestr(info.modelName, "airfld") ? ROLE_PAD : ROLE_BUILDING;
    if (std::strcmp(balance->category, "air") == 0)
        return ROLE_AIRCRAFT;
    if (std::strcmp(balance->category, "sea") == 0)
        return ROLE_SHIP;
    if (std::strcmp(balance->altitude, "hover") == 0)
        return ROLE_HOVERCRAFT;
    return ROLE_TANK;
}

// Gives every model of the built table its role, first come first kept.
static std::map<const QmtObjectType*, TableModelType> TableRoles()
{
    // The keys are pointers to the objects in the store, so the map is of use only while those
    // objects live.
    std::map<const QmtObjectType*, TableModelType> roles;
    auto note = [&](const QmtObjectType* object, ModelRoleType role, int row) {
        if (object && !roles.count(object))
            roles[object] = {role, row, false};
    };
    // Turrets, components, shadows and the like are noted for the whole table before any body. A
    // model that serves as a turret in one row and as a body in another thus stays a turret.
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        const UnitInfoType& info = unitInfo[row];
        bool bridge = info.flags & UNITFLAG_BRIDGE;
        for (const WeaponSystemType* weapon : info.weaponSystems)
            if (weapon)
                note(weapon->turretObject, ROLE_TURRET, row);
        for (const AnimatedComponentType* component : info.components)
            if (component)
                note(component->object, ROLE_COMPONENT, row);
        // In a bridge's row the shadow and alternative fields hold pieces of the bridge, so they
        // must not become a dark plate or a hull under water.
        note(info.shadowObject, bridge ? ROLE_BRIDGE : ROLE_SHADOW, row);
        note(info.altObject, bridge ? ROLE_BRIDGE : ROLE_UNDERWATER, row);
        note(info.middleSpan, ROLE_BRIDGE, row);
    }
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        const QmtObjectType* body = unitInfo[row].object;
        // Rows with a flat object give their body no role. If no other row gives it one either,
        // AddModelsOfBuiltTable falls back to a building.
        if (!body || unitInfo[row].flatObject || roles.count(body))
            continue;
        bool ownTurret = false;
        // One weapon with a turret model is enough; TankParts then leaves the turret off the hull,
        // which would otherwise show two.
        for (const WeaponSystemType* weapon : unitInfo[row].weaponSystems)
            ownTurret = ownTurret || (weapon && weapon->turretObject);
        roles[body] = {BodyRole(row), row, ownTurret};
    }
    return roles;
}

// A fixed spread of sizes by the name, so that models differ.
static int Spread(const std::string& name, int range)
{
    // This is the 32-bit FNV-1a hash, which relies on unsigned wrap-around. The result runs from 0
    // to range - 1, so range must be above zero. Callers add a letter to the name to get a second
    // size that does not follow the first.
    unsigned hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ (unsigned char)c) * 16777619u;
    return (int)(hash % (unsigned)range);
}

static const char* TeamTextureOf(int row)
{
    return unitInfo[row].side == 1 ? "robm01_c" : "attack1_c";
}

// The position is the part's centre and the sizes are half sizes: a box at z 45 with sizeZ 40
// reaches from 5 to 85. The one shade fills all three colour channels, giving a grey.
static DemoPartType Part(DemoShapeKind shape, i32 x, i32 y, i32 z, i32 sx, i32 sy, i32 sz, const char* texture,
                         u8 shade = 160)
{
    return {shape, x, y, z, sx, sy, sz, texture, shade, shade, shade};
}

// A part in a texture of its own with a plate in the team's colours on its
// top: the game leaves team colours out of some units, which then keep the
// part whole.
static void AddTeamMarked(std::vector<DemoPartType>& parts, const DemoPartType& part, int row)
{
    parts.push_back(part);
    // The plate lies 2 units above the part's top and has three quarters of its size. The
    // headquarters' upper block, at z 200 with half sizes 260, 260 and 80, gets a plate of 195 by
    // 195 at z 282.
    parts.push_back(Part(DEMO_SHAPE_FLAT, part.x, part.y, part.z + part.sizeZ + 2, part.sizeX * 3 / 4,
                         part.sizeY * 3 / 4, 0, TeamTextureOf(row)));
}

// z is the middle of the turret's box, which is 30 high either way. On a tank z is 115, so the
// turret starts at 85, the top of the hull; as a model of its own it gets 30 and starts at 0.
static std::vector<DemoPartType> TurretParts(int row, i32 z)
{
    std::vector<DemoPartType> parts;
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, 0, z, 60, 70, 30, "armour"), row);
    parts.push_back(Part(DEMO_SHAPE_BARREL, 0, 60, z + 5, 10, 110, 10, "metal", 90));
    return parts;
}

static std::vector<DemoPartType> TankParts(const TableModelType& use, const std::string& name)
{
    // Half sizes: length 180 to 259, width 100 to 129. The tracks below are centred 15 outside the
    // hull and are 20 wide either way, so they overlap it by 5 and leave no gap.
    i32 length = 180 + Spread(name, 80), width = 100 + Spread(name + "w", 30);
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOX, 0, 0, 45, width, length, 40, "armour"),
                                       Part(DEMO_SHAPE_BOX, -width - 15, 0, 30, 20, length, 30, "metal", 60),
                                       Part(DEMO_SHAPE_BOX, width + 15, 0, 30, 20, length, 30, "metal", 60)};
    if (!use.ownTurret)
        for (const DemoPartType& part : TurretParts(use.row, 115))
            parts.push_back(part);
    return parts;
}

static std::vector<DemoPartType> ShipParts(int row, const std::string& name)
{
    i32 length = 300 + Spread(name, 300), width = 70 + Spread(name + "w", 50);
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOW, 0, 0, 20, width, length, 30, "deck")};
    // The cabin's height follows from the hull: the hull's top is at 50, the cabin reaches from 50
    // to 130, and the mast starts there. Change one of them and the others must move with it.
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, -length / 3, 90, width / 2, length / 5, 40, "metal"), row);
    parts.push_back(Part(DEMO_SHAPE_PRISM, 0, -length / 3, 170, 15, 15, 40, "metal", 100));
    return parts;
}

static std::vector<DemoPartType> AircraftParts(int row, const std::string& name)
{
    i32 length = 200 + Spread(name, 120), span = 180 + Spread(name + "s", 120);
    // The wings first, so that the body lies over their plate.
    std::vector<DemoPartType> parts;
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, length / 5, 0, span, 50, 6, "metal", 140), row);
    parts.push_back(Part(DEMO_SHAPE_BOW, 0, 0, 0, 35, length, 30, "metal"));
    // The fin and the tailplane sit near the -y end, since the models face along +y as the gun
    // barrels do.
    parts.push_back(Part(DEMO_SHAPE_BOX, 0, -length + 30, 50, 5, 35, 50, "metal", 120));
    parts.push_back(Part(DEMO_SHAPE_BOX, 0, -length + 30, 5, span / 3, 25, 5, "metal", 120));
    return parts;
}

static std::vector<DemoPartType> HovercraftParts(int row, const std::string& name)
{
    i32 length = 200 + Spread(name, 60), width = 130;
    // The layers rest on one another: the dark skirt from 0 to 40, the hull from 40 to 100, the
    // cabin from 100 to 140.
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOX, 0, 0, 20, width + 20, length + 20, 20, "none", 40),
                                       Part(DEMO_SHAPE_BOW, 0, 0, 70, width, length, 30, "armour")};
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, -length / 3, 120, 50, 50, 20, "metal"), row);
    return parts;
}

static std::vector<DemoPartType> BuildingParts(int row, const std::string& name)
{
    // The height is a half size too: a value of 80 gives walls 160 high. The roof's centre lies 40
    // above the walls' top, so that it starts exactly on them.
    i32 width = 200 + Spread(name, 300), depth = 200 + Spread(name + "d", 300), height = 80 + Spread(name + "h", 120);
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOX, 0, 0, height, width, depth, height, "wall"),
                                       Part(DEMO_SHAPE_ROOF, 0, 0, 2 * height + 40, width, depth, 40, "roof")};
    // The name also picks one of three extras: a chimney, a tower beside the house, or an annex
    // against its wall. Only the annex carries the team's colours.
    switch (Spread(name + "k", 3)) {
    case 0:
        parts.push_back(Part(DEMO_SHAPE_PRISM, width * 2 / 3, depth * 2 / 3, 2 * height + 60, 25, 25, 60, "metal"));
        break;
    case 1:
        // The tower leaves a gap of 10 to the wall. Its top, 2 * height + 200, is where the spire
        // begins.
        parts.push_back(Part(DEMO_SHAPE_PRISM, -width - 60, 0, height + 100, 50, 50, height + 100, "wall"));
        parts.push_back(Part(DEMO_SHAPE_SPIRE, -width - 60, 0, 2 * height + 240, 55, 55, 40, "roof"));
        break;
    default:
        AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, depth + 40, 40, width / 2, 40, 40, "metal"), row);
        break;
    }
    return parts;
}

// A headquarters stands out from the base: a broad two-tier block with a
// plate in the team's colours, a tower with a spire and a mast above every
// other building (the windmill too), and a post at each corner.
static std::vector<DemoPartType> HeadquartersParts(int row)
{
    // The tiers stack without gaps, so a change to one moves all those above it: base 0 to 120,
    // upper block to 280, tower to 840, spire to 1000, mast to 1240.
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOX, 0, 0, 60, 380, 380, 60, "wall")};
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, 0, 200, 260, 260, 80, "wall"), row);
    for (i32 x : {-320, 320})
        for (i32 y : {-320, 320}) {
            // The posts stand on the base tier, inside its half size of 380, from 120 to 320, and
            // their spires end at 380.
            parts.push_back(Part(DEMO_SHAPE_PRISM, x, y, 220, 40, 40, 100, "metal"));
            parts.push_back(Part(DEMO_SHAPE_SPIRE, x, y, 350, 45, 45, 30, "roof"));
        }
    parts.push_back(Part(DEMO_SHAPE_PRISM, 0, 0, 560, 90, 90, 280, "metal"));
    parts.push_back(Part(DEMO_SHAPE_SPIRE, 0, 0, 920, 95, 95, 80, "roof"));
    parts.push_back(Part(DEMO_SHAPE_PRISM, 0, 0, 1120, 10, 10, 120, "metal", 90));
    return parts;
}

static int IsHeadquarters(int row)
{
    return row == UTYPE_COMCTR || row == UTYPE_QCOCEN;
}

static std::vector<DemoPartType> PadParts(int row, const std::string& name)
{
    i32 size = 250 + Spread(name, 150);
    std::vector<DemoPartType> parts = {Part(DEMO_SHAPE_BOX, 0, 0, 8, size, size, 8, "pad")};
    // The hut touches the pad's edge from outside, which keeps the pad's own surface clear.
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, size + 40, size - 60, 60, 40, 40, 60, "metal"), row);
    return parts;
}

static std::vector<DemoPartType> ComponentParts()
{
    return {Part(DEMO_SHAPE_PRISM, 0, 0, 20, 12, 12, 20, "metal"), Part(DEMO_SHAPE_BOX, 0, 0, 45, 110, 12, 4, "metal"),
            Part(DEMO_SHAPE_BOX, 0, 0, 45, 12, 110, 4, "metal")};
}

enum : i32 {
    DECK_HALF_LENGTH = DEMO_BRIDGE_HALF_LENGTH * 1024,
    // The deck covers its middle row of vertices, the rows beside it and half a tile beyond: with
    // one row either side that is 1.5 tiles of 1024, or 1536.
    DECK_HALF_WIDTH = (2 * DEMO_BRIDGE_HALF_WIDTH + 1) * 512,
    LANDING_HALF_LENGTH = 256,
};

// A bridge's end pieces are drawn at its position after its deck: those of
// the demo maps' deck are landings at its two ends, level with it.
static std::vector<DemoPartType> BridgeParts(int row)
{
    if (row == DEMO_BRIDGE_TYPE) {
        // The landings' middles lie at 7168 + 256 = 7424 either way, so each starts where the deck
        // ends and reaches to 7680.
        const i32 x = DECK_HALF_LENGTH + LANDING_HALF_LENGTH;
        return {Part(DEMO_SHAPE_BOX, -x, 0, DEMO_DECK_TOP - 20, LANDING_HALF_LENGTH, DECK_HALF_WIDTH, 20, "deck"),
                Part(DEMO_SHAPE_BOX, x, 0, DEMO_DECK_TOP - 20, LANDING_HALF_LENGTH, DECK_HALF_WIDTH, 20, "deck")};
    }
    return {Part(DEMO_SHAPE_BOX, 0, 0, 20, 256, 256, 20, "deck"),
            Part(DEMO_SHAPE_BOX, -240, 0, 60, 10, 256, 20, "metal"),
            Part(DEMO_SHAPE_BOX, 240, 0, 60, 10, 256, 20, "metal")};
}

// A walker: a body on four legs, each leg's foot swinging through the walk.
static void AddWalkerModel(const std::string& name, int row, int frameCount)
{
    std::vector<DemoPartType> parts;
    AddTeamMarked(parts, Part(DEMO_SHAPE_BOX, 0, 0, 260, 120, 150, 60, "armour"), row);
    parts.push_back(Part(DEMO_SHAPE_BARREL, 0, 100, 270, 15, 120, 15, "metal", 90));
    const i32 legs[4][2] = {{-130, 100}, {130, 100}, {-130, -100}, {130, -100}};
    for (const auto& leg : legs)
        parts.push_back(Part(DEMO_SHAPE_PRISM, leg[0], leg[1], 110, 20, 20, 110, "leg"));
    // Built only to read the vertices. AddDemoModel builds the model again from the same parts, so
    // the vertex numbers in the frames fit it; parts must not change in between.
    DemoModelType posed = MakeDemoModel(name, parts);
    std::vector<std::vector<DemoFrameRecordType>> frames = {RestFrame(posed)};
    for (int f = 1; f < frameCount; f++) {
        std::vector<DemoFrameRecordType> frame;
        for (size_t i = 0; i < posed.vertices.size(); i++) {
            const DemoPointType& v = posed.vertices[i];
            // The legs are centred 130 either side and reach down to z 0, while the body starts at
            // z 200, so this picks the lower ends of the legs. Vertices that stay put get no
            // record.
            if (v.z > 10 || std::abs(v.x) < 100)
                continue; // only the feet move
            // A stride takes 30 frames. Each negative coordinate adds half a turn, so legs on a
            // diagonal move together and the other pair is half a stride behind.
            double phase = 2 * 3.14159265358979 * f / 30 + (v.x < 0) * 3.14159265358979 + (v.y < 0) * 3.14159265358979;
            // The records hold whole positions, not offsets. The foot swings 60 along y and lifts
            // up to 40; the lower half of the curve is cut to zero, so that it never sinks below
            // its rest height. For the leg at (130, 100), frame 30 lifts it by 40 and frame 15 has
            // it on the ground.
            frame.push_back({(i16)i, (i16)v.x, (i16)(v.y + std::lround(60 * std::sin(phase))),
                             (i16)(v.z + std::max(0L, std::lround(40 * std::cos(phase))))});
        }
        frames.push_back(frame);
    }
    AddDemoModel(name, parts, {}, frames);
}

static std::vector<DemoPartType> PartsFor(const TableModelType& use, const std::string& name)
{
    switch (use.role) {
    case ROLE_TANK:
        return TankParts(use, name);
    case ROLE_SHIP:
        return ShipParts(use.row, name);
    case ROLE_UNDERWATER:
        // The top of this hull is at -40 + 40 = 0, so the whole of it lies below the model's own
        // height.
        return {Part(DEMO_SHAPE_BOW, 0, 0, -40, 80, 320, 40, "deck", 90)};
    case ROLE_AIRCRAFT:
        return AircraftParts(use.row, name);
    case ROLE_HOVERCRAFT:
        return HovercraftParts(use.row, name);
    case ROLE_BUILDING:
        return IsHeadquarters(use.row) ? HeadquartersParts(use.row) : BuildingParts(use.row, name);
    case ROLE_PAD:
        return PadParts(use.row, name);
    case ROLE_SHADOW:
        // The plate lies 1 unit above the ground it darkens, nearly black and without a texture.
        return {{DEMO_SHAPE_FLAT, 0, 0, 1, 150, 220, 0, "none", 20, 20, 20}};
    case ROLE_TURRET:
        return TurretParts(use.row, 30);
    case ROLE_COMPONENT:
        return ComponentParts();
    // Bridges end here. Walkers do not, as AddModelFor takes them out first.
    default:
        return BridgeParts(use.row);
    }
}

// Walkers go their own way because they need frames as well as parts. BodyRole gives that role
// only to rows of walkerFrames, so the loop finds each of them.
static void AddModelFor(const TableModelType& use, const std::string& name)
{
    for (const auto& walker : walkerFrames) {
        if (use.role == ROLE_WALKER && walker.row == use.row) {
            AddWalkerModel(name, use.row, walker.frames);
            return;
        }
    }
    AddDemoModel(name, PartsFor(use, name));
}

// Builds the table twice: first to learn the names it misses, then with a
// stand-in of each so that the rows show what each name is for.
static int AddModelsOfBuiltTable()
{
    missedNames.clear();
    qmtMissedObjectHook = NoteMissedName;
    SetUnitInfoNames();
    RunUnitInitialisers();
    // The hook comes off before the second build, so that missedNames stays as it is while it is
    // being used.
    qmtMissedObjectHook = nullptr;
    FreeUnitInfo();
    FreeAnimatedComponents();
    static QmtVertexType origin;
    std::vector<QmtObjectType*> standIns;
    for (const std::string& name : missedNames) {
        QmtObjectType* object = qmtCreateObject();
        if (!object)
            break;
        standIns.push_back(object);
        CopyString(object->name, name.c_str(), sizeof(object->name));
        object->flags = QMTOBJ_LIBRARY;
        object->vertices = &origin;
        object->vertexCount = 1;
    }
    if (standIns.size() < missedNames.size()) {
        for (QmtObjectType* object : standIns)
            qmtDeleteObject(object);
        return 0;
    }
    SetUnitInfoNames();
    RunUnitInitialisers();
    std::map<const QmtObjectType*, TableModelType> roles = TableRoles();
    for (const std::string& name : missedNames) {
        QmtObjectType* object = qmtFindObject(name.c_str());
        auto found = roles.find(object);
        // A name that the table asks for but TableRoles does not meet in its fields becomes a
        // building, with the team texture of row 0.
        AddModelFor(found != roles.end() ? found->second : TableModelType{ROLE_BUILDING, 0, false}, name);
    }
    FreeUnitInfo();
    FreeAnimatedComponents();
    for (QmtObjectType* object : standIns)
        qmtDeleteObject(object);
    SetUnitInfoNames();
    return 1;
}

// Sets up the memory pool and the object store only where there is none yet, and takes down only
// what it set up, the store before the pool. An empty object list counts as no store. Models
// already in a caller's store are not missed by the table, so none are made for them.
int AddUnitTableModels()
{
    int ownPool = !memPoolBase;
    if (ownPool && !InitMem(MEM_SOFTWARE_POOL))
        return 0;
    int ownStore = !qmtGetObjectList();
    int added = (!ownStore || qmtInitObjects()) && AddModelsOfBuiltTable();
    if (ownStore)
        qmtShutdownObjects();
    if (ownPool)
        ShutdownMem();
    return added;
}

// The demo maps' deck: a long plank road on piers with rails, its first
// sub-box the deck (stored in the library's sixteenths of a hundred).
static int AddDemoDeckModel()
{
    const i32 halfLength = DECK_HALF_LENGTH, halfWidth = DECK_HALF_WIDTH;
    // 1 / 0.16 is 6.25 library units to a world unit: the deck's top of 200 is stored as 1250 and
    // its half length of 7168 as 44800.
    const float scale = 1.0f / 0.16f;
    // The piers first: the model's faces are drawn in order, and the deck
    // seen from above covers them.
    std::vector<DemoPartType> parts;
    // Gives five piers, at -6144, -3072, 0, 3072 and 6144. Each reaches from 800 below the
    // bridge's own height up to the deck's top, so that it still meets the bed in deep water.
    for (i32 x = -halfLength + 1024; x < halfLength; x += 3072)
        parts.push_back(
            Part(DEMO_SHAPE_PRISM, x, 0, DEMO_DECK_TOP / 2 - 400, 120, 120, DEMO_DECK_TOP / 2 + 400, "metal"));
    for (const DemoPartType& part :
         {Part(DEMO_SHAPE_BOX, 0, 0, DEMO_DECK_TOP - 20, halfLength, halfWidth, 20, "deck"),
          Part(DEMO_SHAPE_BOX, 0, -halfWidth + 20, DEMO_DECK_TOP + 40, halfLength, 20, 40, "metal"),
          Part(DEMO_SHAPE_BOX, 0, halfWidth - 20, DEMO_DECK_TOP + 40, halfLength, 20, 40, "metal")})
        parts.push_back(part);
    // The model's name is read from the table below, so the names must be set first.
    SetUnitInfoNames();
    // The sub-box lists the lower and upper bounds along the deck, then in height, then across it:
    // height is the middle pair, unlike the x, y, z order of the parts.
    AddDemoModel(unitInfo[DEMO_BRIDGE_TYPE].modelName, parts,
                 {{-halfLength * scale, halfLength * scale, 0.0f, (float)DEMO_DECK_TOP * scale, -halfWidth * scale,
                   halfWidth * scale}});
    return 1;
}

// The functions that add the demo models, in order; a later model of a
// name replaces the earlier one.
static int (*const demoModelSources[])() = {
    AddUnitTableModels,
    AddSceneryModels,
    AddDemoDeckModel,
    AddDemoWeaponFXModels,
};

int WriteDemoObjectLibrary(const std::string& root)
{
    // Models from an earlier call would otherwise end up in this library too.
    ClearDemoModels();
    for (int (*source)() : demoModelSources)
        if (!source())
            return 0;
    std::vector<u8> library = MakeJpl(DemoModels());
    return WriteDemoFile(root, "data/objects.jpl", library.data(), library.size());
}
