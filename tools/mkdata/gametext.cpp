// Game-text files: each text, then a "//" line that closes it.
#include "demoworld.h"
#include "mkdata.h"

#include "platform/textstr.h"

#include <cctype>

// Whether the text survives the file's grammar unchanged: no empty lines
// (runs of line ends collapse), no control bytes but tab and line feed, and
// no line that would read as a comment or a closing line.
static bool FitsGrammar(const std::string& text)
{
    if (text.empty() || text.front() == '\n' || text.back() == '\n' || text.find("\n\n") != std::string::npos)
        return false;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind(";", 0) == 0 || line.rfind("//", 0) == 0)
            return false;
        for (unsigned char c : line)
            if (c < 0x20 && c != '\t')
                return false;
        start = end + 1;
    }
    return true;
}

int FormatGameText(const std::vector<std::string>& texts, std::string& out)
{
    out = "; Kestrune game text\r\n";
    for (const std::string& text : texts) {
        if (!FitsGrammar(text))
            return 0;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        out += "\r\n//\r\n";
    }
    return 1;
}

std::string PlaceholderText(const char* key)
{
    std::string name = key;
    for (const char* prefix : {"TEXTSTR_", "TEXSTR_"})
        if (name.rfind(prefix, 0) == 0)
            name = name.substr(std::string(prefix).size());
    bool wordStart = true;
    for (char& c : name) {
        if (c == '_') {
            c = ' ';
            wordStart = true;
            continue;
        }
        c = wordStart ? (char)std::toupper((unsigned char)c) : (char)std::tolower((unsigned char)c);
        wordStart = false;
    }
    return name;
}

std::string DemoGameTextOf(int number)
{
    for (int i = 0; i < demoGameTextCount; i++)
        if (demoGameTexts[i].number == number)
            return demoGameTexts[i].text;
    const char* key = number >= 0 && number < TEXTSTR_KEY_COUNT ? textStrIds[number] : nullptr;
    return key ? PlaceholderText(key) : "Reserved";
}

// The console's command words, in command order, after the last named text.
const char* const demoConsoleCommands = "WIDEZOOM.CHEATS.MAKE.FASTBUILD.MISSILEVIEW.NOFOG.ALLUNITS.INVULNERABLE."
                                        "FUNDS.ARMOURUP.ARMOURDOWN.SPEEDUP.SPEEDDOWN.FIREUP.FIREDOWN.SOUNDTEST."
                                        "TEXTTEST";

int WriteDemoGameText(const std::string& root)
{
    std::vector<std::string> texts;
    for (int number = 0; number < TEXTSTR_KEY_COUNT; number++)
        texts.push_back(DemoGameTextOf(number));
    for (int country = 0; country < DEMO_COUNTRY_COUNT; country++)
        texts[(std::size_t)TEXTSTR_COUNTRY_1 + (std::size_t)country] = DemoCountryName(country);
    texts.push_back(demoConsoleCommands);
    std::string file;
    return FormatGameText(texts, file) && WriteDemoEncFile(root, "qdata/english/gametext.txt", file);
}
