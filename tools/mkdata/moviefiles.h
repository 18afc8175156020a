// Small movies written with FFmpeg's encoders: lossless video (FFV1) and
// 16-bit PCM sound in an AVI file, which the movie layer reads by its
// content whatever the file's extension. The tests use these writers too.
#pragma once

#include "mkdata.h"

#include <string>

struct DemoMovieType {
    int width, height;
    int frames;
    int framesPerSecond;
    double toneHertz; // 0: no sound track
};

// The colour of a pixel of a frame: every component a multiple of 8, so
// that it survives both 16-bit layouts unchanged.
DemoColourType DemoMovieColour(int frame, int x, int y);
// Writes the movie to a file path, making its folders; 1 on success.
int WriteMovieFile(const std::string& path, const DemoMovieType& movie);
