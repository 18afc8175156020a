// A developer listing of the unit-type table: a line for each row, one for
// each weapon system and component, and one for each set of targets that
// share a non-default action entry.
#pragma once

#include <cstdio>

void DumpUnitInfo(std::FILE* out);
