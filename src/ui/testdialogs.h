// The developer's sound-bite and text-string test dialogs.
#pragma once

#include "platform/types.h"

struct HostDialogType;

enum : u16 {
    IDD_SOUND_TEST = 135,
    IDD_TEXT_TEST = 136,
    IDC_PLAY = 2,
    IDC_SOUND_LIST = 1045,
    IDC_VIEW = 1046,
    IDC_TEXT_SHOWN = 1047,
    IDC_TEXT_LIST = 1048,
};

enum : int { SOUND_BITE_COUNT = 294, SOUND_BITE_NAME_SIZE = 16 };

struct SoundBiteType {
    char fileName[SOUND_BITE_NAME_SIZE];
    char listName[SOUND_BITE_NAME_SIZE];
};
extern SoundBiteType sampleBiteTable[SOUND_BITE_COUNT];
// Fills the table once; later calls do nothing.
void BuildSoundBiteTable();

enum SoundBiteKind : u8 { BITE_UNKNOWN, BITE_VOICE_MAIL, BITE_BRIEFING, BITE_EFFECT };
// Where a bite's sample comes from: a voice mail's library and the cached
// copy it is indexed from, or the effect's sample number.
struct SoundBiteSourceType {
    u8 kind;
    char fileName[SOUND_BITE_NAME_SIZE];
    char library[64];
    char cached[64];
    i32 sample;
};
// The source of the bite listed under the name (any case); BITE_UNKNOWN
// when no row, or no effect, has it.
SoundBiteSourceType FindSoundBiteSource(const char* listName);
// Plays the bite listed under the name; nothing for an unknown name.
void PlaySoundBite(const char* listName);

void OpenSoundTestDialog();
void OpenTextTestDialog();
i32 SoundTestDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
i32 TextTestDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);
