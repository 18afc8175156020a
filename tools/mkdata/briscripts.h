// Briefing scripts (".bri") from tables of statements, the demo missions'
// scripts and every file they name.
#pragma once

#include "demomaps.h"

#include <string>
#include <vector>

// One statement: its keyword and its values as they are written.
struct BriStatementType {
    std::string keyword;
    std::string values;
};
typedef std::vector<BriStatementType> BriScriptType;

// The script's text: a comment line, then one statement a line, the
// statements after an "effect" or "icon" indented under it.
std::string FormatBriScript(const std::string& comment, const BriScriptType& statements);

struct DemoBriefingType {
    const char* file; // below the root
    const DemoMapType* map;
    BriScriptType statements;
};
// The script of each side's first campaign mission.
std::vector<DemoBriefingType> DemoBriefings();
// The scripts, their media, the icon picture and the border picture.
int WriteDemoBriefings(const std::string& root);
// The satellite picture of each briefed map beside its script.
int WriteDemoSatellitePictures(const std::string& root);
