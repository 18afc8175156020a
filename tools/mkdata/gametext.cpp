// Game-text files: each text, then a "//" line that closes it.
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

// The texts the demo missions show as they are: the mail each campaign map
// sends at its start ("sender:recipient:subject", a line break, the body)
// and the labels of a mail's fields.
static const struct {
    int number;
    const char* text;
} demoTexts[] = {
    {TEXTSTR_EMSUB1, "From"},
    {TEXTSTR_EMSUB2, "To"},
    {TEXTSTR_EMSUB3, "Subject"},
    {TEXTSTR_EMAILH1_2, "TARVO Command:Field Commander:Landfall at Vesk\n"
                        "The QORN hold their headquarters across the river. Destroy it within five minutes, "
                        "before their reinforcements arrive. Our scouts would welcome a look at the ground "
                        "north of the crossing."},
    {TEXTSTR_EMAILH2_2, "TARVO Command:Field Commander:The Iron Causeway\n"
                        "Take the causeway round the lake and destroy the QORN headquarters within five minutes."},
    {TEXTSTR_EMAILH3_2, "TARVO Command:Field Commander:Harbour of Ashes\n"
                        "Cross the river and destroy the QORN headquarters by the harbour within five minutes."},
    {TEXTSTR_EMAILQ1_2, "QORN Core:Unit Prime:First Awakening\n"
                        "The humans have built a headquarters beyond the river. Erase it within five minutes. "
                        "Survey the northern bank on the way."},
    {TEXTSTR_EMAILQ2_2, "QORN Core:Unit Prime:Silent Foundry\n"
                        "Erase the human headquarters beyond the lake within five minutes."},
};

int WriteDemoGameText(const std::string& root)
{
    std::vector<std::string> texts;
    for (const char* key : textStrIds)
        texts.push_back(key ? PlaceholderText(key) : "Reserved");
    for (const auto& demo : demoTexts)
        texts[(std::size_t)demo.number] = demo.text;
    std::string file;
    return FormatGameText(texts, file) && WriteDemoEncFile(root, "qdata/english/gametext.txt", file);
}
