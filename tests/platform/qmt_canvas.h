// A small 16-bit canvas whose pitch is wider than its rows, drawn as text
// so that tests can compare whole pictures.
#pragma once

#include "platform/types.h"

#include <map>
#include <string>
#include <vector>

struct CanvasType {
    i32 width, height, pitch; // pitch in bytes
    std::vector<u16> words;   // the slack of each row included

    enum : u16 { SLACK = 0xBEEF };

    CanvasType(i32 width, i32 height, i32 slackPixels = 5, u16 fill = 0)
        : width(width), height(height), pitch((width + slackPixels) * 2),
          words((std::size_t)(width + slackPixels) * height, SLACK)
    {
        Fill(fill);
    }
    void* Pixels() { return words.data(); }
    u16& At(i32 x, i32 y) { return words[(std::size_t)y * (pitch / 2) + x]; }
    void Fill(u16 colour)
    {
        for (i32 y = 0; y < height; y++)
            for (i32 x = 0; x < width; x++)
                At(x, y) = colour;
    }
    // One line of text a row, each pixel the letter given for its value, or '?'.
    std::string Picture(const std::map<u16, char>& letters)
    {
        std::string text;
        for (i32 y = 0; y < height; y++) {
            for (i32 x = 0; x < width; x++) {
                auto found = letters.find(At(x, y));
                text += found == letters.end() ? '?' : found->second;
            }
            text += '\n';
        }
        return text;
    }
    bool SlackUntouched() const
    {
        for (i32 y = 0; y < height; y++)
            for (i32 x = width; x < pitch / 2; x++)
                if (words[(std::size_t)y * (pitch / 2) + x] != SLACK)
                    return false;
        return true;
    }
};

// Rows of text joined with line ends, to write expected pictures.
inline std::string Rows(std::initializer_list<const char*> rows)
{
    std::string text;
    for (const char* row : rows)
        text += std::string(row) + "\n";
    return text;
}
