// A unit's saved action.
#pragma once

struct UnitType;

// Resumes the saved action with its target and parameters, or leaves the
// unit idle when none is saved. Least form: a resumed move is not planned
// again.
void PopUnitAction(UnitType* unit);
