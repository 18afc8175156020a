// The 3D object store: every model the game draws, in 625 slots chained
// behind a dummy head, found by name.
#pragma once

#include "unitinfo/model_type.h"

int qmtInitObjects();
void qmtShutdownObjects();
QmtObjectType* qmtCreateObject();
QmtObjectType* qmtGetObjectList();
// Case-insensitive; the object found is marked referenced, a miss is logged.
QmtObjectType* qmtFindObject(const char* name);
// Logs how many of the stored objects have been looked up.
void CountUsedObjects();
void qmtDeleteObject(QmtObjectType* object);
void qmtDeleteAllObjects();

void qmtCalcObjectBounds(QmtObjectType* object);
void qmtScaleObject(QmtObjectType* object, double fx, double fy, double fz);
// Reverses every polygon's winding, each corner keeping its texel.
void qmtFlipObjectFaces(QmtObjectType* object);

// When set, told every name a lookup misses: the demo data writer learns
// from it which models the unit-type table asks for.
extern void (*qmtMissedObjectHook)(const char* name);
