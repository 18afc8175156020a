// The console's command words: splitting a typed line, matching its first
// word against the game text's list, and the commands themselves. Commands
// that change the simulation wait in a queue that the game thread empties
// at the start of its next frame.
#pragma once

#include "platform/types.h"

struct QmtObjectType;

enum : int {
    // The game text that lists the command words, separated by '.'.
    CONSOLE_COMMAND_TEXT = 1265,
    CONSOLE_COMMAND_COUNT = 17,
    // Buffer sizes, each with its terminating zero.
    CONSOLE_WORD_SIZE = 80,
    CONSOLE_ARGUMENT_SIZE = 64,
    // Command words are compared up to this many characters.
    CONSOLE_MATCH_LENGTH = 63,
};

// When set, the silo, hunter and sea-base missiles are drawn with it.
extern QmtObjectType* missileOverrideObject;

// The first word (up to a space, cut to its buffer) and the rest after
// the spaces that follow it (cut to its buffer).
void SplitConsoleLine(const char* line, char word[CONSOLE_WORD_SIZE], char argument[CONSOLE_ARGUMENT_SIZE]);
// Calls run with the position of every word of the list that equals word,
// ignoring case; the number of matches.
int ForEachMatchingCommand(const char* list, const char* word, void (*run)(int position, void* context), void* context);

// Makes the named unit at the point: a mine for the neutral player, any
// other creatable type for player 1. Nothing when x is -1 or the name is
// unknown. Game thread.
void CreateUnitCommand(const char* name, i32 x, i32 y, i32 height);
// The unit type of a creatable name, ignoring case; -1 when unknown.
i32 FindCreatableUnit(const char* name);

// The game thread carries out the commands queued since its last frame.
void ApplyConsoleCommands();
// Forgets queued commands and the missile override, whose object goes
// with the level's objects; when a game begins.
void ClearConsoleCommands();
// How many commands wait for the game thread.
int QueuedConsoleCommands();
