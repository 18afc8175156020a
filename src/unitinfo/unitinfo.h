// The unit-type table: one row for each of the 214 kinds of unit, built
// once at start-up and read by everything that deals with units.
#pragma once

#include "platform/types.h"
#include "unitinfo/sides.h"
#include "unitinfo/unittypes.h"

struct QmtObjectType;
struct FlatObjectType;
struct WeaponSystemType;
struct AnimatedComponentType;
struct UnitType;

enum : int {
    UNIT_TYPE_COUNT = 214,
    ACTION_PLACES = 4,
    PART_ORDER_SIZE = 9,
    COMPONENT_SLOTS = 2,
    UNIT_WEAPON_SLOTS = 6,
};

// The first neutral structure.
enum : int { UTYPE_NEUTRAL_FIRST = UTYPE_ST_DEP1 };

enum : u8 {
    MOVEMENT_HEAVY_GROUND = 0,
    MOVEMENT_LIGHT_GROUND = 1,
    MOVEMENT_HOVER = 2,
    MOVEMENT_SHIP = 3,
    MOVEMENT_BOAT = 4,
    MOVEMENT_TROOP = 5,
    MOVEMENT_LANDING_CRAFT = 6,
};

enum : u8 { CATEGORY_TROOP = 1, CATEGORY_GROUND = 2, CATEGORY_SEA = 3, CATEGORY_AIR = 4, CATEGORY_BUILDING = 5 };

enum : u16 {
    UNITFLAG_STEALTHY = 0x4,
    UNITFLAG_NOWEAPONS = 0x8,
    UNITFLAG_ANTIGRAV = 0x10,
    UNITFLAG_NOTURRET = 0x20,
    UNITFLAG_WALKER = 0x80,
    UNITFLAG_PLAINOBJECT = 0x100,
    UNITFLAG_BRIDGE = 0x200,
    UNITFLAG_ANTIAIR = 0x400,
};

// The actions a player can choose for a unit. A different enumeration from
// the unit's current action: always write the members with this name.
enum class ActionCode : u8 {
    ACTION_MOVE = 0,
    ACTION_MOVESLOW = 1,
    ACTION_STOP = 2,
    ACTION_ATTACK = 3,
    ACTION_ORDERGROUND = 4,
    ACTION_ORDERTROOP = 5,
    ACTION_ORDERAIR = 6,
    ACTION_ORDERSEA = 7,
    ACTION_REPAIR = 8,
    ACTION_BUILD = 9,
    ACTION_PATROL = 10,
    ACTION_PROTECT = 11,
    ACTION_OCCUPY = 12,
    ACTION_LEAVE = 13,
    ACTION_EVACUATE = 14,
    ACTION_LAYMINE = 15,
    ACTION_DEMOPACK = 16,
    ACTION_PICKUP = 17,
    ACTION_RETURN = 18,
    ACTION_HACK = 19,
    ACTION_BUILDDECOY = 20,
    ACTION_BUILDADV = 21,
    ACTION_CLEARMINE = 22,
    ACTION_CAPTURE = 23,
    ACTION_SELL = 24,
    ACTION_CANCEL = 25,
    ACTION_NONE = 26,
};
enum : int { ACTION_CODE_COUNT = 27 };

// The bit of a code in an allowed set.
inline u32 ActionBit(ActionCode code)
{
    return 1u << ((u32)code % 32);
}

struct EntryPointType {
    i16 x, y;
};

typedef void (*UnitDrawCallback)(UnitType* unit);
typedef i32 (*UnitPolygonCallback)(i32 polygon, UnitType* unit);

struct UnitInfoType {
    const char* name; // display name
    const char* modelName;
    u8 side;
    QmtObjectType* object;
    QmtObjectType* altObject;    // submerged model; left end piece of a bridge
    QmtObjectType* shadowObject; // right end piece of a bridge
    FlatObjectType* flatObject;
    u16 maxhealth;
    u32 maxspeed;
    u16 acceleration;
    u16 turnrate;
    u8 numinpack;
    u16 cost;
    u16 visibility;
    u16 orderspeed; // game frames
    u8 movementClass;
    u16 altitude;
    u16 flags;
    u8 maxfuel;
    u8 category;
    u8 cancontain;
    ActionCode actionCodes[UNIT_TYPE_COUNT][ACTION_PLACES];
    u8 groundfirepower;
    u8 airfirepower;
    u8 seafirepower;
    u8 defensivevalue;
    u8 damageVertices[3];
    u32 allowedActions[UNIT_TYPE_COUNT];
    WeaponSystemType* weaponSystems[UNIT_WEAPON_SLOTS];
    i32 minRange; // world units
    i32 maxRange;
    QmtObjectType* middleSpan; // middle piece of an urban bridge
    AnimatedComponentType* components[COMPONENT_SLOTS];
    u8 ordercategory;
    u8 weaponCount;
    EntryPointType entryPoint; // world units from the centre
    i16 hotSpotX, hotSpotY;    // read from the reference files, used nowhere
    UnitDrawCallback drawCallback;
    UnitPolygonCallback polygonCallback;
    u8 partOrder[PART_ORDER_SIZE]; // 0-5 weapon slot turrets, 6 and 7 the components
    u8 partCount;
};

extern UnitInfoType unitInfo[UNIT_TYPE_COUNT];

// Clears every row and gives each its model name and side.
void SetUnitInfoNames();

// The per-side initialisers, in the order they must run: the neutral rows
// first, since filling any row's actions reads the neutral rows' bridge flag.
void InitNeutralUnits();
void InitHumanVehicles();
void InitHumanShips();
void InitHumanAircraft();
void InitHumanTroops();
void InitHumanBuildings();
void InitQornWalkers();
void InitQornShips();
void InitQornAircraft();
void InitQornAndroids();
void InitQornBuildings();
// The dummy row 209 and the ground's name in row 210.
void InitDummyUnitType();
// Runs every initialiser above in that order.
void RunUnitInitialisers();

// Neutral structure defaults: object, hit points, speeds, category and the
// evacuate and stop actions.
void SetNeutralDefaults(int row);

// The display name of each action code.
extern const char* actionCodeNames[ACTION_CODE_COUNT];

// Builds the whole table once at start-up, after SetUnitInfoNames, the 3D
// objects and the weapon systems: names, initialisers, the reference
// files, then the footprints, damage vertices, mine entries, weapon counts,
// ranges and derived flags. A reference file that fails is reported in a
// message box and the table keeps what was read.
void InitUnitInfo();
// Frees what the rows own: each flat object with the object made from it,
// and the weapon systems, and forgets the display names, which lie in the
// game text. The components go with FreeAnimatedComponents.
void FreeUnitInfo();
