// The map's unit section and the named units.
#pragma once

#include "platform/types.h"

struct MemFileType;

enum : u16 { UNIT_SECTION_LAST_VERSION = 3 };

// Reads the section's units and contained units into the unit list, fits
// them to the game being started and applies the campaign's set-up; 0
// when the section is damaged or of an unknown version.
int LoadUnitSection(MemFileType* file, u16 version);
// The GUID of the first named unit of that name (any letter case), or 0.
u32 FindNamedUnitGuid(const char* name);
// Takes the named unit out of play for a scripted entrance.
void RemoveForSpecialTreatment(const char* name);
// Gives the machine campaign's named computer centres their money.
void SetComputerCentreMoney();
