#include "platform/gametext.h"

const char* gameText[GAMETEXT_COUNT];

// Stand-in until the game-text reader is built: every text is empty.
int LoadGameText()
{
    for (const char*& text : gameText)
        text = "";
    return 1;
}

void FreeGameText()
{
}
