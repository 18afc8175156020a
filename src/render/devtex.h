// Device textures: texture records converted for the 3D device, and the
// cache of those held in video memory.
//
// Stand-in: conversion only links the record and the texture; no surface
// is made and nothing is cached.
#pragma once

#include "platform/types.h"

struct HostSurfaceType;
struct TextureType;

struct RendDevTextureType {
    char name[16];
    TextureType* texture;
    HostSurfaceType* systemSurface;
    i32 lastFrame;
    HostSurfaceType* vramSurface;
    RendDevTextureType* next;
    RendDevTextureType* prev;
};

// Converts one texture with the record given; 1 on success.
int ConvertTextureToD3D(TextureType* texture, RendDevTextureType* record);
// Forgets every cached texture without releasing anything.
void ResetVRAMTextureCache();
