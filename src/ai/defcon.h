// How strong the computer side stands against everybody else (the DEFCON
// level), each computer player's home square, and the slow rise of the
// computer's attribute levels and fall of the player's over a long game.
#pragma once

#include "platform/types.h"

enum : i32 { DEFCON_LEVELS = 5, DEFCON_ALERT_SAMPLE = 349, DEFCON_ALERT_GAP = 60 };
enum : i32 { UPGRADE_FIRST_FRAME = 18000, UPGRADE_STEP_FRAMES = 2700 };

// By level - 1: 1 for the current level, 0 for the others.
extern i32 defconFlags[DEFCON_LEVELS];
extern i32 lastDefconAlertFrame;
// The DEFCON level the sidebar shows.
extern i32 defconLevel;

// The DEFCON level of a ratio in percent of the computer's firepower to
// everybody else's.
i32 DefconLevelOfRatio(i32 ratio);
// For aiCurrentPlayer: the square of an 8 by 8 division of the map where
// most of its buildings (else units) stand.
void FindAIHomeSquare();
// Computer player 2 against player 1, in the campaign's later missions.
void CheckAIUpgradesAndDegrades();

// The DEFCON flags as the last game frame handed them over.
extern i32 displayDefconFlags[DEFCON_LEVELS];
