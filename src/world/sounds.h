// The briefing and music sample libraries and the world's ambient sounds.
#pragma once

void LoadSoundLibraries();
void FreeSoundLibraries();
void InitAmbientSounds();
void FreeAmbientSounds();
void RemoveAllAmbientSounds();
void StartMissionAmbientSound();
void UpdateAmbientSounds();
