// The world of the briefing globe, described once: a wavy tiling of the
// flat map into the countries, from which the outlines ("data/globe.dat"),
// the country database ("data/countries2.dat") and the mask map
// ("data/maskmap.bmp") are all made, so that they agree.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

enum : int {
    DEMO_WORLD_WIDTH = 608,
    DEMO_WORLD_HEIGHT = 430,
    DEMO_WORLD_COLUMNS = 12,
    DEMO_WORLD_ROWS = 12,
    DEMO_COUNTRY_COUNT = 141,
};

// The country at mask pixel (x, y), or -1 for the sea.
int DemoCountryAt(int x, int y);
// The mask code of a country: its number + 1; the sea is 0.
std::vector<u8> MakeDemoMaskPixels();
std::string DemoCountryName(int country);

// The globe file's coordinates run from 0 to this across the whole map.
#define GLOBE_FILE_RANGE 131072.0

// One outline of the globe file: its colour and its points, u then v.
struct DemoOutlineType {
    u8 red, green, blue;
    std::vector<float> points;
};
std::vector<DemoOutlineType> DemoWorldOutlines();
// The globe file of the outlines; the vertex count is that of whole pairs.
std::vector<u8> MakeGlobeFile(const std::vector<DemoOutlineType>& outlines);
std::string MakeCountryFile();

int WriteDemoWorld(const std::string& root);
