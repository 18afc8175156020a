// The reader of briefing scripts "maps\<map>.bri": text statements that make
// the timed effects of the effect ring and the icons of the icon ring, with
// captions and icon labels from the game text and the media they name
// copied into the cache folder.
//
// A statement is a keyword in any letter case followed by its values, read
// with the shared tokeniser: "effect" and "icon" make a record, "name" and
// "position" describe the record made last, "hidden", "hidelabel" and
// "label" the last icon, every other statement the last effect. Quoted
// texts run to the next double quote; a backslash in them is a line break.
#pragma once

#include "frontend/briefinfo.h"

enum : int {
    BRIEF_SIDES = 2,
    BRIEF_CAMPAIGN_MISSIONS = 16,
    BRIEF_LABELLED_MISSIONS = 15,
    BRIEF_LABELS_PER_MISSION = 8,
    BRIEF_SCRIPT_TOKEN_SIZE = 256,
    BRIEF_TEXT_BUFFER_SIZE = 10240,
    BRIEF_SAMPLE_NAME_SIZE = 16,
    BRIEF_COVERAGE_LIMIT = 1024, // tiles
};

// The first caption text of each campaign mission, by side (0 human, 1
// machine) and mission - 1.
extern const u16 captionTextIds[BRIEF_SIDES][BRIEF_CAMPAIGN_MISSIONS];
// The label texts of a mission's icons in script order, by side and
// mission - 1; -1 is a blank label.
extern const i16 iconLabelTextIds[BRIEF_SIDES][BRIEF_LABELLED_MISSIONS][BRIEF_LABELS_PER_MISSION];

// Reads the script into the rings of briefInfo; 1 when the whole script was
// read. After a failure the effects are deleted and the icons read stay.
int LoadBriefingScript(const char* path);
// The same over a text in memory, ended by a 0 byte.
int ReadBriefingScript(const char* text);
void AfterBriefingScript();
