// Texture libraries: ".tex" files of named, possibly animated textures,
// palettised or 16-bit, kept in one list.
#pragma once

#include "render/raster/pelvane.h"

struct RendDevTextureType;

enum : int { TEXLIB_NAME_SIZE = 32, TEXLIB_ENTRY_NAME_SIZE = 16, TEXLIB_PALETTE_SIZE = 768 };
enum : u32 { TEXLIB_MAGIC = 0x1234 };

struct TextureLibEntryType {
    char name[TEXLIB_ENTRY_NAME_SIZE];
    TextureType* first;
    u8* palette; // null at 16 bits and after conversion
};

struct TextureLibType {
    char name[TEXLIB_NAME_SIZE];
    u8* palettes;
    TextureLibEntryType* entries;
    TextureType* records;
    RendDevTextureType* deviceSlots; // behind the records, when read for the 3D device
    u8* pixelData;
    u8* usedFlags;
    i32 bitDepth;
    i32 paletteCount, textureCount, recordCount;
    u8 converted;
    TextureLibType* next;
    TextureLibType* prev;
};

// The list head; called by the object store's Init and Shutdown.
int qmtInitTextureLibs();
void qmtShutdownTextureLibs();
TextureLibType* qmtGetTextureLibList();

TextureLibType* qmtCreateTextureLib();
// Reads a library file; a damaged one is refused whole, with a log line.
TextureLibType* qmtLoadTextureLib(const char* fileName);
// Case-insensitive; marks the texture used.
TextureType* FindLibTexture(TextureLibType* library, const char* name);
void CountUsedTextures(const TextureLibType* library);
// Every frame to a device texture, once.
void ConvertTextureLib(TextureLibType* library);
void DeleteTextureLib(TextureLibType* library);
