// One 3D object from a keyword text file, named after the file: its
// vertices, polygons, colours, textures and sort lists as keywords and
// numbers; and a scanner for the objects' USERINFO notes.
#pragma once

#include "render/qmt3d.h"

#include <cstdio>

enum : int { QMT_TOKEN_TEXT_SIZE = 80 };

enum QmtTokenKind : int {
    QMT_TOKEN_TOO_LONG = -1, // a word or string over 79 characters
    QMT_TOKEN_END = 0,
    QMT_TOKEN_REAL,
    QMT_TOKEN_INTEGER,
    QMT_TOKEN_WORD,
    QMT_TOKEN_OBJECT,
    QMT_TOKEN_FACECOUNT,
    QMT_TOKEN_VERTEXCOUNT,
    QMT_TOKEN_VERTICES,
    QMT_TOKEN_FACE,
    QMT_TOKEN_TEXTURE,
    QMT_TOKEN_COLOR,
    QMT_TOKEN_VERTORDER,
    QMT_TOKEN_VERSION,
    QMT_TOKEN_NOOFVERTS,
    QMT_TOKEN_VERT,
    QMT_TOKEN_LIT,
    QMT_TOKEN_GOURAUD,
    QMT_TOKEN_TWOSIDED,
    QMT_TOKEN_DRAWAFTER,
    QMT_TOKEN_STRING,
    QMT_TOKEN_USERINFO,
    QMT_TOKEN_SORTLIST,
    QMT_TOKEN_TILE,
};

// The next token; numbers go to integer or real, words and strings to text
// (QMT_TOKEN_TEXT_SIZE bytes).
int qmtGetObjectToken(std::FILE* file, i32* integer, double* real, char* text);

typedef void (*ObjectReportType)(const char* format, ...);
typedef void (*UserInfoCallbackType)(void* context, const char* text);

// Every fault of the file goes to report; a faulty file leaves nothing in
// the store. With reuse, an object of the file's name already stored is
// returned.
QmtObjectType* qmtLoadObject(const char* fileName, ObjectReportType report, i32 reuse);
// 1 when the file was read to its end with every USERINFO followed by its
// string, each handed to the callback.
int qmtScanObjectUserInfo(const char* fileName, UserInfoCallbackType callback, void* context);
