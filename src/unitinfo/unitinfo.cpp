/*
 * Holds the unit-type table and gives its rows their starting state. SetUnitInfoNames clears each
 * row and, where the model-name list has an entry, stores that name and the side worked out from
 * the row number. RunUnitInitialisers then has the per-side initialisers fill the rows in place.
 * The names have to come first: row set-up looks models up by modelName, and clearing later would
 * wipe what the initialisers stored.
 */
#include "unitinfo/unitinfo.h"

UnitInfoType unitInfo[UNIT_TYPE_COUNT];

// Model names by row; rows 46 and 210 have none.
static const char* const unitModelNames[UNIT_TYPE_COUNT] = {
    /*   0 */ "apc",      "jeep",     "metankb",  "hetankb",  "hotank",   "mitankb",  "mobsamb",  "spgb",
    /*   8 */ "amptpt",   "mobrad",   "lascarb",  "mash",     "mole",     "landcr",   "patrbt",   "destyrb",
    /*  16 */ "batshpb",  "minesw",   "submar",   "ansubh",   "gunshp",   "trnhel",   "gratar",   "spypnl",
    /*  24 */ "stlbmb",   "infant",   "bazook",   "grenad",   "flamtp",   "sapper",   "engeer",   "spefcs",
    /*  32 */ "hacker",   "cloning",  "helpad",   "airfld",   "harbor",   "advhpad",  "guatwr",   "lasoutb",
    /*  40 */ "antimisb", "sanbag",   "forfld",   "comctr",   "radstab",  "repdep",   nullptr,    "heastr",
    /*  48 */ "scodrn",   "mk1wkr",   "mk4wkr",   "attdrn",   "mk3wkr",   "asslsrb",  "stetrn",   "sentin",
    /*  56 */ "mk5wkr",   "maiveh",   "hydtrn",   "skiff",    "corvteb",  "dreadnb",  "seeker",   "hunter",
    /*  64 */ "hunkil",   "biofpr",   "shutle",   "phoenx",   "recfly",   "devest",   "libadr",   "batdrd",
    /*  72 */ "hebadr",   "fladrd",   "demdrn",   "cstbot",   "elimin",   "agent",    "romafa",   "lanpad",
    /*  80 */ "airhgr",   "docks",    "advlpad",  "defpst",   "lastrtb",  "samtrt",   "lasfnc",   "repfld",
    /*  88 */ "qcocen",   "lispst",   "qverde",   "crmisi",   "comcent",  "ST-DEP1",  "ST-DEP2",  "DERRICK",
    /*  96 */ "ALLOYPP",  "CHEMTR",   "TRUKPARK", "PRISCMP",  "TANKER1",  "CHEMFCT",  "DWNED_~1", "PRCAMP",
    /* 104 */ "R&D_DEP",  "RADARBIG", "MISILLE",  "MISS",     "TRACKIN",  "AIR-CRR",  "BUNKER1",  "BUNKER2",
    /* 112 */ "BUNKER3",  "ROUTER1",  "ROUTER2",  "ROUTER3",  "JET1",     "DORRS",    "BOXCAR",   "GONV",
    /* 120 */ "TRAIN",    "TUNNEL1",  "REFUL1",   "REFUL2",   "CONFINE1", "CONFINE2", "CRANE1",   "CRANE2",
    /* 128 */ "GENERA",   "SEATANK",  "STDEP3",   "CHEMIF1",  "CHEMIF2",  "CHEMIF3",  "POWER",    "R&D",
    /* 136 */ "OILW",     "EMBASSY",  "SUBRID",   "COMM",     "OBOLISK",  "QORN",     "BIGDISH2", "ASAT",
    /* 144 */ "HIGH1",    "HIGH2",    "AM_SHP1",  "AM_SHP2",  "SAC",      "SIGBOX",   "NATO",     "DUMPER1",
    /* 152 */ "DUMPER2",  "JCB",      "SATT",     "QORNBAK",  "WRECK",    "PROTOTYP", "JAMMIN",   "TVTOWER",
    /* 160 */ "AIRSUP1",  "SFG",      "ROPEBRID", "8RBRIB",   "6RBRIB",   "4RBRIB",   "CWAY1",    "CWAY2",
    /* 168 */ "4WOODB",   "6WOODB",   "8WOODB",   "SPYBASE",  "STEAMSHV", "4DESBRI",  "6DESBRI",  "8DESBRI",
    /* 176 */ "4STNBRI",  "6STNBRI",  "8STNBRI",  "4TBRIB",   "6TBRIB",   "8TBRIB",   "URBRIEB",  "URBRIMB",
    /* 184 */ "WEATH",    "CONTRL",   "SECRET",   "KREMLIN1", "KREMLIN2", "WHTHOUSE", "JUNK1",    "LIGHTHSE",
    /* 192 */ "TARTENT1", "TARTENT2", "TRAUL1",   "TRAUL2",   "TOK1B",    "TOK2B",    "UPLINK1",  "STELDEV",
    /* 200 */ "CHECKPNT", "DORRSO",   "winmillb", "SEABASEB", "GUNTUR",   "FENCE",    "SEAMINE",  "LANDMINE",
    /* 208 */ "HIGH1",    "unused",   nullptr,    "humdel",   "qorndel",  "comcent2",
};

// Goes by position: human rows come first, then machine, then neutral, and the three rows added
// after those runs are tested by name.
static u8 SideOfRow(int row)
{
    if (row <= UTYPE_REPDEP || row == UTYPE_HUMDEL)
        return SIDE_HUMAN;
    if ((row >= UTYPE_HEASTR && row <= UTYPE_CRMISI) || row == UTYPE_QORNDEL)
        return SIDE_MACHINE;
    if ((row >= UTYPE_COMCENT && row <= UTYPE_UNUSED) || row == UTYPE_COMCENT2)
        return SIDE_NEUTRAL;
    // Takes a row that none of the tests above claims. Nameless rows do not get this far, as
    // SetUnitInfoNames skips them before asking.
    return SIDE_HUMAN;
}

void SetUnitInfoNames()
{
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        // Zero hit points matter later: ReadUnit takes them to mean that a row has not been read
        // yet. Pointers are overwritten without being freed, so a second build has to follow
        // FreeUnitInfo.
        unitInfo[row] = UnitInfoType{};
        // A nameless row stays cleared, with a null modelName that code comparing names has to
        // test for.
        if (!unitModelNames[row])
            continue;
        unitInfo[row].modelName = unitModelNames[row];
        unitInfo[row].side = SideOfRow(row);
    }
}

void RunUnitInitialisers()
{
    // SetUnitActions tests the bridge flag of the neutral rows. Were it still clear, an armed row
    // could get ATTACK as its first action on a bridge instead of MOVE.
    InitNeutralUnits();
    InitHumanVehicles();
    InitHumanShips();
    InitHumanAircraft();
    InitHumanTroops();
    InitHumanBuildings();
    InitQornWalkers();
    InitQornShips();
    InitQornAircraft();
    InitQornAndroids();
    InitQornBuildings();
    InitDummyUnitType();
}
