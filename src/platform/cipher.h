// The running-byte cipher of ".enc" files.
//
// Each stored byte is the plain byte XOR a running value. The value starts
// from the file's length, the four bytes of the length XORed together, times
// CIPHER_START_FACTOR, plus CIPHER_START_OFFSET, and after every byte it
// advances by CIPHER_STEP, all modulo 256. The cipher is its own inverse:
// the reader and the writer of the files both call ApplyCipher.
#pragma once

#include "platform/types.h"

enum : u32 { CIPHER_START_FACTOR = 0x25, CIPHER_START_OFFSET = 0x4B, CIPHER_STEP = 0x3D };

u8 CipherStartValue(u32 length);
void ApplyCipher(u8* bytes, u32 length);
