#include "mkdata.h"

#include <cstdint>
#include <vector>

int WriteDemoBitmap24(const std::string& root, const std::string& relative, int width, int height,
                      DemoColourType (*colourAt)(int x, int y, int seed), int seed)
{
    std::vector<u8> rgb;
    rgb.reserve((std::size_t)width * height * 3);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            DemoColourType colour = colourAt(x, y, seed);
            rgb.insert(rgb.end(), {colour.red, colour.green, colour.blue});
        }
    }
    std::vector<u8> file = MakeBmp24(width, height, rgb);
    return WriteDemoFile(root, relative, file.data(), file.size());
}

// A dark diagonal gradient in the picture's own tint, with a light frame.
static DemoColourType SplashColour(int x, int y, int seed)
{
    static const DemoColourType tints[] = {{40, 90, 160}, {150, 40, 40}, {40, 130, 60}, {120, 110, 40}, {90, 50, 140}, {60, 60, 60}};
    const DemoColourType& tint = tints[seed % 6];
    if (x < 8 || y < 8 || x >= 632 || y >= 472)
        return {200, 200, 200};
    int shade = 64 + (x + y) * 191 / (640 + 480);
    return {(std::uint8_t)(tint.red * shade / 255), (std::uint8_t)(tint.green * shade / 255),
            (std::uint8_t)(tint.blue * shade / 255)};
}

// The loading bar: a green ramp from left to right.
static DemoColourType BarColour(int x, int y, int seed)
{
    (void)seed;
    int edge = y < 2 || y >= 36;
    return {(std::uint8_t)(edge ? 20 : 30), (std::uint8_t)(edge ? 80 : 100 + x * 155 / 198), 30};
}

int WriteDemoPictures(const std::string& root)
{
    static const char* const splashes[] = {
        "data/ubScreen.bmp",
        "data/krScreen.bmp",
        "qdata/load.bmp",
        "data/english/DemoScreen1.bmp",
        "data/english/DemoScreen2.bmp",
        "data/english/DemoScreen3.bmp",
    };
    int seed = 0;
    for (const char* name : splashes)
        if (!WriteDemoBitmap24(root, name, 640, 480, SplashColour, seed++))
            return 0;
    return WriteDemoBitmap24(root, "qdata/loadgraph.bmp", 198, 38, BarColour, 0);
}
