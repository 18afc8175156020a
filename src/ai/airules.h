// The computer opponent's tunables, read from the AI rules files: first
// "rules.ai", then the map's own ".ai", each stored enciphered.
#pragma once

#include "platform/types.h"
#include "unitinfo/unitinfo.h"

enum : int { AI_DEFCON_LEVELS = 5 };

// Distances in world units; delays and frequencies in game frames (team
// delays in team polls); probabilities in percent; per-level arrays by
// DEFCON level - 1.
struct AIRulesType {
    i32 maxFirepower;
    i32 offensiveScanRange;
    i32 defensiveScanRange;
    i32 defRecruitRange;
    i32 resDefOrderLimit;
    i32 maxDefUnitCount;
    i32 runawayDist;
    float defBuildRangeFac;
    float guardRangeFac;
    i32 groundAutoOrderInitialDelay;
    i32 airAutoOrderInitialDelay;
    i32 troopAutoOrderFrequency;
    i32 groundAutoOrderFrequency;
    i32 shipAutoOrderFrequency;
    i32 airAutoOrderFrequency;
    float retaliateRangeFac;
    float helperRangeFac;
    i32 defconFrequency;
    i32 teamFirepowerStart;
    i32 teamFirepowerLimit;
    i32 teamFirepowerInc;
    i32 minTeamActionDelay[AI_DEFCON_LEVELS];
    i32 maxTeamActionDelay[AI_DEFCON_LEVELS];
    i32 attackImportantProbability[AI_DEFCON_LEVELS];
    i32 attackLowlyProbability[AI_DEFCON_LEVELS];
    i32 huntProbability[AI_DEFCON_LEVELS];
    i32 baseAttackDelay;
    i32 underAttackDelay;
};

// 0 until a rules file sets a value; a later file changes only what it names.
extern AIRulesType aiRules;
// The computer's preference for each unit type; 0: never ordered or counted.
// Every file that loads replaces the whole table.
extern i32 orderScore[UNIT_TYPE_COUNT];

// The index of the per-level arrays for a DEFCON level: level - 1, the
// first level's values before the first DEFCON update (level 0).
i32 DefconRulesIndex(i32 level);

// Reads an AI rules file (its ".enc" form); 1 when the whole file was read.
int LoadAIRulesFile(const char* fileName);
// Reads the plain text of a rules file; 1 when it was read to its end.
int ParseAIRulesText(const char* text, int length);
// After a level's rules files: reports a DEFCON period that is not
// positive, which leaves the DEFCON level as it is.
void CheckDefconFrequency();
