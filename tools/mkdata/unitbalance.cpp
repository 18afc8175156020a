// The balance values of the demo reference files, one line per unit type.
// The two sides mirror each other: a type and its counterpart cost about
// the same for about the same strength. Speeds are world units per game
// frame, order times seconds, altitudes world units.
#include "mkdata.h"

// clang-format off
const UnitBalanceType unitBalance[] = {
    // model      health speed acc turn pack  cost visibility  order altitude fuel flags               category    hold  gnd  air  sea  def  order category
    // The human side: vehicles
    {"apc",          420,   90,  6, 24, 1,  400, "normal",    10, "none",   0, "none",             "ground",    6,   10,   0,   0,  40, "ground"},
    {"jeep",         250,  120,  8, 30, 1,  250, "good",       6, "none",   0, "none",             "ground",    0,   20,   5,   5,  20, "ground"},
    {"metankb",      700,   70,  4, 18, 1,  700, "normal",    14, "none",   0, "none",             "ground",    0,   50,   0,  10,  60, "ground"},
    {"hetankb",     1100,   50,  3, 14, 1, 1300, "normal",    22, "none",   0, "none",             "ground",    0,   80,   0,  20,  90, "advground"},
    {"hotank",       650,   95,  6, 22, 1,  950, "normal",    16, "hover",  0, "antigrav",         "ground",    0,   55,   0,  20,  55, "advground"},
    {"mitankb",      800,   60,  4, 16, 1, 1100, "normal",    20, "none",   0, "none",             "ground",    0,   70,   0,  15,  60, "advground"},
    {"mobsamb",      500,   70,  5, 20, 1,  900, "good",      16, "none",   0, "none",             "ground",    0,    0,  80,   0,  40, "ground"},
    {"spgb",         600,   55,  3, 14, 1, 1200, "normal",    20, "none",   0, "none",             "ground",    0,   75,   0,  25,  45, "advground"},
    {"amptpt",       450,   85,  5, 22, 1,  500, "normal",    12, "hover",  0, "antigrav",         "ground",    6,    0,   0,   0,  40, "ground"},
    {"mobrad",       300,   80,  5, 24, 1,  600, "verygood",  12, "none",   0, "none",             "ground",    0,    0,   0,   0,  20, "ground"},
    {"lascarb",      550,   90,  6, 22, 1, 1000, "normal",    18, "none",   0, "stealthy",         "ground",    0,   60,   0,  10,  45, "advground"},
    {"mash",         400,   75,  5, 22, 1,  700, "normal",    14, "none",   0, "none",             "ground",    4,    0,   0,   0,  30, "ground"},
    {"mole",         600,   40,  3, 16, 1, 1500, "poor",      24, "none",   0, "none",             "ground",    0,   90,   0,   0,  50, "advground"},
    // ships
    {"landcr",       600,   70,  4, 12, 1,  700, "normal",    16, "none",   0, "none",             "sea",       8,    0,   0,   0,  50, "sea"},
    {"patrbt",       350,  110,  7, 20, 1,  450, "good",      10, "none",   0, "none",             "sea",       0,   25,   5,  25,  30, "sea"},
    {"destyrb",     1200,   80,  4, 10, 1, 1600, "good",      26, "none",   0, "none",             "sea",       0,   60,  40,  60,  90, "sea"},
    {"batshpb",     2200,   55,  2,  8, 1, 3000, "good",      40, "none",   0, "none",             "sea",       0,  120,   0, 110, 160, "sea"},
    {"minesw",       700,   75,  4, 12, 1,  800, "normal",    16, "none",   0, "none",             "sea",       0,    0,   0,  30,  50, "sea"},
    {"submar",       900,   70,  4, 12, 1, 1800, "normal",    28, "none",   0, "stealthy",         "sea",       0,   50,   0,  90,  70, "sea"},
    // aircraft
    {"ansubh",       400,  140,  8, 30, 1, 1000, "good",      18, "1800", 160, "none",             "air",       0,    0,   0,  60,  30, "air"},
    {"gunshp",       500,  150,  9, 30, 1, 1200, "good",      20, "1600", 140, "none",             "air",       0,   60,  30,  30,  35, "air"},
    {"trnhel",       450,  140,  8, 28, 1,  800, "normal",    14, "1800", 160, "none",             "air",       6,    0,   0,   0,  30, "air"},
    {"gratar",       700,  180, 10, 24, 1, 2000, "good",      30, "2400", 120, "none",             "air",       0,  110,   0,  40,  50, "air"},
    {"spypnl",       250,  220, 12, 30, 1,  700, "verygood",  12, "3000", 200, "stealthy",         "air",       0,    0,   0,   0,  15, "air"},
    {"stlbmb",       800,  170,  9, 20, 1, 2600, "normal",    36, "2800", 150, "stealthy",         "air",       0,  140,   0,  60,  55, "air"},
    // troops
    {"infant",       100,   24,  4, 40, 4,  100, "normal",     4, "none",   0, "none",             "troop",     0,   10,   0,   0,  10, "troop"},
    {"bazook",       110,   22,  4, 40, 3,  180, "normal",     6, "none",   0, "none",             "troop",     0,   25,   0,   5,  10, "troop"},
    {"grenad",       110,   22,  4, 40, 3,  160, "normal",     6, "none",   0, "none",             "troop",     0,   20,   0,   0,  10, "troop"},
    {"flamtp",       120,   20,  4, 40, 3,  200, "poor",       6, "none",   0, "none",             "troop",     0,   30,   0,   0,  12, "troop"},
    {"sapper",       100,   22,  4, 40, 2,  250, "normal",     8, "none",   0, "none",             "troop",     0,   15,   0,   0,  10, "troop"},
    {"engeer",       100,   22,  4, 40, 1,  300, "normal",     8, "none",   0, "none",             "troop",     0,    0,   0,   0,  10, "troop"},
    {"spefcs",       160,   30,  5, 40, 2,  450, "good",      10, "none",   0, "stealthy",         "troop",     0,   35,   0,   0,  15, "troop"},
    {"hacker",       100,   22,  4, 40, 1,  500, "normal",    12, "none",   0, "none",             "troop",     0,    0,   0,   0,  10, "troop"},
    // buildings
    {"cloning",     2000,    0,  0, 90, 1, 1500, "normal",    30, "none",   0, "none",             "building",  6,    0,   0,   0, 120, "building"},
    {"helpad",      1500,    0,  0, 90, 1, 1200, "normal",    30, "none",   0, "none",             "building",  0,    0,   0,   0, 100, "building"},
    {"airfld",      2500,    0,  0, 90, 1, 2000, "normal",    40, "none",   0, "none",             "building",  6,    0,   0,   0, 140, "advbuilding"},
    {"harbor",      2500,    0,  0, 90, 1, 1800, "normal",    40, "none",   0, "none",             "building",  6,    0,   0,   0, 140, "building"},
    {"advhpad",     1800,    0,  0, 90, 1, 2200, "normal",    36, "none",   0, "none",             "building",  0,    0,   0,   0, 110, "advbuilding"},
    {"guatwr",      1400,    0,  0, 90, 1,  800, "good",      20, "none",   0, "none",             "building",  4,    0,   0,   0, 100, "building"},
    {"lasoutb",     1200,    0,  0, 90, 1, 1000, "good",      24, "none",   0, "none",             "building",  0,   70,   0,  20,  90, "building"},
    {"antimisb",    1000,    0,  0, 90, 1, 1000, "verygood",  24, "none",   0, "none",             "building",  0,    0,  90,   0,  80, "building"},
    {"sanbag",       600,    0,  0, 90, 1,   50, "poor",       4, "none",   0, "none",             "building",  0,    0,   0,   0,  40, "building"},
    {"forfld",      1000,    0,  0, 90, 1,  300, "poor",      10, "none",   0, "none",             "building",  0,    0,   0,   0,  70, "advbuilding"},
    {"comctr",      5000,    0,  0, 90, 1, 4000, "good",      60, "none",   0, "none",             "building",  6,    0,   0,   0, 200, "advbuilding"},
    {"radstab",     1200,    0,  0, 90, 1, 1000, "verygood",  24, "none",   0, "none",             "building",  0,    0,   0,   0,  80, "building"},
    {"repdep",      2000,    0,  0, 90, 1, 1400, "normal",    30, "none",   0, "none",             "building",  6,    0,   0,   0, 120, "building"},
    {"humdel",       800,  160,  8, 20, 1,    0, "normal",    10, "2000", 200, "none",             "air",       6,    0,   0,   0,  40, "air"},
    // The machine side: walkers and ground units
    {"heastr",       450,   85,  6, 24, 1,  420, "normal",    10, "none",   0, "none",             "ground",    6,    0,   0,   0,  42, "ground"},
    {"scodrn",       240,  125,  8, 30, 1,  260, "good",       6, "hover",  0, "stealthy antigrav", "ground",   0,   20,   5,   5,  18, "ground"},
    {"mk1wkr",       720,   65,  4, 18, 1,  720, "normal",    14, "none",   0, "none",             "ground",    0,   52,   0,  10,  60, "ground"},
    {"mk4wkr",      1050,   50,  3, 14, 1, 1300, "normal",    22, "none",   0, "none",             "ground",    0,   82,   0,  20,  88, "advground"},
    {"attdrn",       600,  100,  6, 22, 1,  950, "normal",    16, "hover",  0, "antigrav",         "ground",    0,   56,   0,  20,  52, "advground"},
    {"mk3wkr",       850,   55,  4, 16, 1, 1150, "normal",    20, "none",   0, "none",             "ground",    0,   72,   0,  15,  62, "advground"},
    {"asslsrb",      560,   85,  6, 22, 1, 1000, "normal",    18, "none",   0, "none",             "ground",    0,   55,  35,  10,  45, "advground"},
    {"stetrn",       420,   90,  6, 24, 1,  550, "poor",      12, "none",   0, "stealthy",         "ground",    6,    0,   0,   0,  38, "ground"},
    {"sentin",       320,   80,  5, 24, 1,  600, "verygood",  12, "hover",  0, "antigrav",         "ground",    0,    0,   0,   0,  22, "ground"},
    {"mk5wkr",       620,   70,  5, 20, 1, 1200, "normal",    20, "none",   0, "none",             "ground",    0,   75,   0,  25,  48, "advground"},
    {"maiveh",       400,   75,  5, 22, 1,  700, "normal",    14, "none",   0, "none",             "ground",    4,    0,   0,   0,  30, "ground"},
    // ships
    {"hydtrn",       580,   80,  5, 14, 1,  700, "normal",    16, "none",   0, "none",             "sea",       8,    0,   0,   0,  48, "sea"},
    {"skiff",        340,  115,  7, 20, 1,  450, "good",      10, "none",   0, "none",             "sea",       0,   25,   5,  25,  28, "sea"},
    {"corvteb",     1150,   85,  4, 10, 1, 1600, "good",      26, "none",   0, "none",             "sea",       0,   60,  40,  60,  88, "sea"},
    {"dreadnb",     2300,   50,  2,  8, 1, 3000, "good",      40, "none",   0, "none",             "sea",       0,  125,   0, 110, 165, "sea"},
    {"seeker",       700,   75,  4, 12, 1,  800, "normal",    16, "none",   0, "none",             "sea",       0,    0,   0,  30,  50, "sea"},
    {"hunter",       900,   70,  4, 12, 1, 1800, "normal",    28, "none",   0, "stealthy",         "sea",       0,   55,   0,  85,  70, "sea"},
    // aircraft
    {"hunkil",       400,  145,  8, 30, 1, 1000, "good",      18, "1800", 160, "none",             "air",       0,    0,   0,  60,  30, "air"},
    {"biofpr",       520,  145,  9, 30, 1, 1250, "good",      20, "1600", 140, "none",             "air",       0,   62,  30,  30,  36, "air"},
    {"shutle",       450,  140,  8, 28, 1,  800, "normal",    14, "1800", 160, "none",             "air",       6,    0,   0,   0,  30, "air"},
    {"phoenx",       680,  185, 10, 24, 1, 2000, "good",      30, "2400", 120, "none",             "air",       0,  105,   0,  40,  48, "air"},
    {"recfly",       260,  215, 12, 30, 1,  700, "verygood",  12, "3000", 200, "stealthy",         "air",       0,    0,   0,   0,  15, "air"},
    {"devest",       820,  160,  9, 20, 1, 2600, "normal",    36, "2600", 150, "none",             "air",       0,  140,   0,  55,  56, "air"},
    // androids
    {"libadr",       100,   25,  4, 40, 4,  100, "normal",     4, "none",   0, "none",             "troop",     0,   10,   0,   0,  10, "troop"},
    {"batdrd",       115,   22,  4, 40, 3,  190, "normal",     6, "none",   0, "none",             "troop",     0,   26,   0,   5,  11, "troop"},
    {"hebadr",       130,   20,  4, 40, 3,  190, "normal",     6, "none",   0, "none",             "troop",     0,   24,   0,   0,  13, "troop"},
    {"fladrd",       120,   20,  4, 40, 3,  200, "poor",       6, "none",   0, "none",             "troop",     0,   30,   0,   0,  12, "troop"},
    {"demdrn",       100,   24,  4, 40, 2,  250, "normal",     8, "none",   0, "none",             "troop",     0,   15,   0,   0,  10, "troop"},
    {"cstbot",       100,   22,  4, 40, 1,  300, "normal",     8, "none",   0, "none",             "troop",     0,    0,   0,   0,  10, "troop"},
    {"elimin",       160,   30,  5, 40, 2,  450, "good",      10, "none",   0, "stealthy",         "troop",     0,   35,   0,   0,  15, "troop"},
    {"agent",        100,   24,  4, 40, 1,  500, "normal",    12, "none",   0, "stealthy",         "troop",     0,    0,   0,   0,  10, "troop"},
    // buildings
    {"romafa",      2000,    0,  0, 90, 1, 1500, "normal",    30, "none",   0, "none",             "building",  6,    0,   0,   0, 120, "building"},
    {"lanpad",      1500,    0,  0, 90, 1, 1200, "normal",    30, "none",   0, "none",             "building",  0,    0,   0,   0, 100, "building"},
    {"airhgr",      2400,    0,  0, 90, 1, 2000, "normal",    40, "none",   0, "none",             "building",  5,    0,   0,   0, 140, "advbuilding"},
    {"docks",       2500,    0,  0, 90, 1, 1800, "normal",    40, "none",   0, "none",             "building",  6,    0,   0,   0, 140, "building"},
    {"advlpad",     1800,    0,  0, 90, 1, 2200, "normal",    36, "none",   0, "none",             "building",  0,    0,   0,   0, 110, "advbuilding"},
    {"defpst",      1400,    0,  0, 90, 1,  800, "good",      20, "none",   0, "none",             "building",  4,    0,   0,   0, 100, "building"},
    {"lastrtb",     1200,    0,  0, 90, 1, 1000, "good",      24, "none",   0, "none",             "building",  0,   70,   0,  20,  90, "building"},
    {"samtrt",      1000,    0,  0, 90, 1, 1000, "verygood",  24, "none",   0, "none",             "building",  0,    0,  90,   0,  80, "building"},
    {"lasfnc",       600,    0,  0, 90, 1,   50, "poor",       4, "none",   0, "none",             "building",  0,    0,   0,   0,  40, "building"},
    {"repfld",      1000,    0,  0, 90, 1,  300, "poor",      10, "none",   0, "none",             "building",  0,    0,   0,   0,  70, "advbuilding"},
    {"qcocen",      5000,    0,  0, 90, 1, 4000, "good",      60, "none",   0, "none",             "building",  6,    0,   0,   0, 200, "advbuilding"},
    {"lispst",      1200,    0,  0, 90, 1, 1000, "verygood",  24, "none",   0, "none",             "building",  0,    0,   0,   0,  80, "building"},
    {"qverde",      2000,    0,  0, 90, 1, 1400, "normal",    30, "none",   0, "none",             "building",  6,    0,   0,   0, 120, "building"},
    {"crmisi",      3000,    0,  0, 90, 1, 5000, "normal",    60, "none",   0, "none",             "building",  0,  200,   0, 100, 150, "advbuilding"},
    {"qorndel",      800,  160,  8, 20, 1,    0, "normal",    10, "2000", 200, "none",             "air",       6,    0,   0,   0,  40, "air"},
};
// clang-format on

const int unitBalanceCount = (int)ARRAY_COUNT(unitBalance);
