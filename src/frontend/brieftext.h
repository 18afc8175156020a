// Word wrapping of briefing texts into an effect's lines. In a text, 0 ends
// it, 1 is a forced line break and the other bytes up to 32 are blanks,
// where a line may break; the blank a line breaks at is dropped.
#pragma once

#include "frontend/briefinfo.h"

enum : char { BRIEF_LINE_BREAK = 1 };
enum : i32 { BRIEF_CHARACTER_WIDTH = 8, CAPTION_WRAP_WIDTH = 200 };

// Wraps at width / 8 characters (at least one) into a new text and line
// list of the effect, logging each line; 0 when out of memory.
int FormatEffectText(BriefingEffectType* effect, const char* text, i32 width);
// Wraps so that each line measures under 200 pixels in the caption font;
// a line holds at least one character. 0 when out of memory.
int FormatCaptionText(BriefingEffectType* effect, const char* text);
