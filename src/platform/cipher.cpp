#include "platform/cipher.h"

u8 CipherStartValue(u32 length)
{
    u32 folded = (length ^ length >> 8 ^ length >> 16 ^ length >> 24) & 0xFF;
    return (u8)(folded * CIPHER_START_FACTOR + CIPHER_START_OFFSET);
}

void ApplyCipher(u8* bytes, u32 length)
{
    u8 running = CipherStartValue(length);
    for (u32 i = 0; i < length; i++) {
        bytes[i] ^= running;
        running = (u8)(running + CIPHER_STEP);
    }
}
