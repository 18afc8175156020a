// The demo root's 3D models: simple shapes put together from parts, one
// model for every name the unit-type table asks for, written with the
// object textures to "data/objects.jpl". Writers of other models (scenery,
// bridge decks, weapon effects) add theirs with AddDemoModel from a
// function listed in demoModelSources (demomodels.cpp).
#pragma once

#include "objectfiles.h"

#include <functional>
#include <string>
#include <vector>

enum DemoShapeKind : int {
    DEMO_SHAPE_BOX,    // a block
    DEMO_SHAPE_ROOF,   // a block's gable roof, ridge along y
    DEMO_SHAPE_SPIRE,  // a pyramid rising to a point
    DEMO_SHAPE_PRISM,  // an upright eight-sided column: towers, chimneys, legs
    DEMO_SHAPE_BARREL, // an eight-sided tube along y from the centre forward
    DEMO_SHAPE_BOW,    // a hull whose front half narrows to a point
    DEMO_SHAPE_FLAT,   // a flat plate on the ground, seen from above and below
};

// One part: a shape filling the box of half sizes sizeX, sizeY, sizeZ about
// its centre (z up, y forward), faced with one texture ("none" for the
// flat colour).
struct DemoPartType {
    DemoShapeKind shape;
    i32 x, y, z;
    i32 sizeX, sizeY, sizeZ;
    const char* texture;
    u8 red, green, blue;
};

// Appends a part's vertices and polygons to a model.
void AddDemoPart(DemoModelType& model, const DemoPartType& part);

// A model made of the parts, every sort list in polygon order.
DemoModelType MakeDemoModel(const std::string& name, const std::vector<DemoPartType>& parts);

// Adds a model made of the parts to the demo object library; the frames,
// when given, are its vertex animation (frame 0 the rest pose).
void AddDemoModel(const std::string& name, const std::vector<DemoPartType>& parts,
                  const std::vector<std::array<float, 6>>& subBoxes = {},
                  const std::vector<std::vector<DemoFrameRecordType>>& frames = {});

// The models added so far, in the order added.
const std::vector<DemoModelType>& DemoModels();
void ClearDemoModels();

// Adds a model for every name the unit-type table asks for, shaped by the
// kind of the row that asks; 0 when the table cannot be built.
int AddUnitTableModels();

// "data/objects.jpl" from every source of models.
int WriteDemoObjectLibrary(const std::string& root);

// "data/objects.tex" and "data/objects_16.tex": the faces' textures, the
// team textures, troop walks, build cursors and death and story animations.
int WriteDemoObjectTextures(const std::string& root);

// "qdata/menu.tex" and "qdata/menu.obl": the front end's five objects, an
// emblem for each side, the square, the computer and the floppy disk.
int WriteDemoMenuObjects(const std::string& root);

// The colour ramps of the object palettes, 16 shades each; index 0 is the
// transparent texel. RAMP_TEAM takes the team colour of a palette.
enum RampType : int {
    RAMP_GREY,
    RAMP_OLIVE,
    RAMP_STEEL,
    RAMP_BRICK,
    RAMP_SLATE,
    RAMP_WOOD,
    RAMP_CONCRETE,
    RAMP_GLASS,
    RAMP_TEAM,
    RAMP_RED,
    RAMP_YELLOW,
    RAMP_GREEN,
    RAMP_CYAN,
    RAMP_MAGENTA,
    RAMP_SKIN,
    RAMP_WHITE,
};
std::vector<u8> DemoObjectPalette(RampType teamRamp);
// The palette index of a shade (1 to 15) of a ramp.
u8 DemoShade(RampType ramp, int shade);
// Palette indices of a picture from a function of x and y, top row first.
std::vector<u8> DemoPicture(int width, int height, const std::function<u8(int, int)>& texel);
