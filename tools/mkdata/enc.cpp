// Enciphered ".enc" files, in the cipher the game reads them with.
#include "mkdata.h"

#include "platform/cipher.h"

std::vector<u8> EncipherBytes(std::vector<u8> bytes)
{
    ApplyCipher(bytes.data(), (u32)bytes.size());
    return bytes;
}

int WriteDemoEncFile(const std::string& root, const std::string& relative, const std::string& plain)
{
    std::vector<u8> stored = EncipherBytes(std::vector<u8>(plain.begin(), plain.end()));
    static const u8 nothing = 0;
    return WriteDemoFile(root, relative + ".enc", stored.empty() ? &nothing : stored.data(), stored.size());
}
