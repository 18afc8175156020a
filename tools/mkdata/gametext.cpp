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

// The texts the demo missions show as they are: the mail each campaign map
// sends at its start ("sender:recipient:subject", a line break, the body),
// the labels of a mail's fields, and what orders and hacks tell the player.
static const struct {
    int number;
    const char* text;
} demoTexts[] = {
    {TEXTSTR_CREDITS, "Design\nThe Kestrune team|\n"
                      "Programming\nEngine and battle\nFront end and staging|\n"
                      "Pictures and sound\nThe demo data generator|\n"
                      "END\n|"},
    {TEXTSTR_NET_HUMAN, "TARVO"},
    {TEXTSTR_NET_QORN, "QORN"},
    {TEXTSTR_ALLEGIANCETITLE, "Choose your allegiance"},
    {TEXTSTR_OPTION_SOUND, "Sound volume"},
    {TEXTSTR_OPTION_MUSIC, "Music volume"},
    {TEXTSTR_OPTION_SCREEN, "View size"},
    {TEXTSTR_OPTION_GAMMA, "Brightness"},
    {TEXTSTR_OPTION_SAVE, "Save the game"},
    {TEXTSTR_OPTION_LOAD, "Load a saved game"},
    {TEXTSTR_OPTION_MOUSE, "Mouse speed"},
    {TEXTSTR_OPTION_SCROLL, "Scroll speed"},
    {TEXTSTR_OPTION_RESTART, "Restart the mission"},
    {TEXTSTR_OPTION_QUIT, "Quit the game"},
    {TEXTSTR_OPTION_SURRENDER, "Surrender"},
    {TEXTSTR_OPTION_CLAIMVICTORY, "Claim victory"},
    {TEXTSTR_DEBRIEF_LOAD2, "Restarting the mission..."},
    {TEXTSTR_MISSIONTITLE, "Choose a mission"},
    {TEXTSTR_NEWTITLE, "A new campaign"},
    {TEXTSTR_ENTERNAME, "Name your campaign:"},
    {TEXTSTR_CONFIRM, "A campaign of that name exists. Overwrite it? (y/n)"},
    {TEXTSTR_YES, "yes"},
    {TEXTSTR_NO, "no"},
    {TEXTSTR_SAVINGGAME, "Saving the game..."},
    {TEXTSTR_LOADINGGAME, "Loading the saved game..."},
    {TEXTSTR_EMSUB1, "From"},
    {TEXTSTR_EMSUB2, "To"},
    {TEXTSTR_EMSUB3, "Subject"},
    {TEXTSTR_EMAILH1_2, "TARVO Command:Field Commander:Landfall at Vesk\n"
                        "The QORN hold their headquarters across the river. Destroy it within ten minutes, "
                        "before their reinforcements arrive. Our scouts would welcome a look at the ground "
                        "north of the crossing."},
    {TEXTSTR_EMAILH2_2, "TARVO Command:Field Commander:The Iron Causeway\n"
                        "Take the causeway round the lake and destroy the QORN headquarters within ten minutes."},
    {TEXTSTR_EMAILH3_2, "TARVO Command:Field Commander:Harbour of Ashes\n"
                        "Cross the river and destroy the QORN headquarters by the harbour within ten minutes."},
    {TEXTSTR_EMAILQ1_2, "QORN Core:Unit Prime:First Awakening\n"
                        "The humans have built a headquarters beyond the river. Erase it within ten minutes. "
                        "Survey the northern bank on the way."},
    {TEXTSTR_EMAILQ2_2, "QORN Core:Unit Prime:Silent Foundry\n"
                        "Erase the human headquarters beyond the lake within ten minutes."},

    // The staging screens; the statistics lines are formats of the
    // profile's figures.
    {TEXTSTR_AUTOMATICSEARCH, "Automatic search"},
    {TEXTSTR_SEARCHFOREXISTINGGAMES, "Search for existing games"},
    {TEXTSTR_PLAYERROSTER, "Player Roster"},
    {TEXTSTR_BATTLESWON, "Battles won: %d of %d (%d%%)"},
    {TEXTSTR_BATTLESSURRENDERED, "Battles surrendered: %d"},
    {TEXTSTR_UNITSDESTROYED, "Enemy units destroyed: %d"},
    {TEXTSTR_UNITSLOST, "Units lost: %d"},
    {TEXTSTR_CASHEARNED, "Cash earned: %d"},
    {TEXTSTR_CASHSPENT, "Cash spent: %d"},
    {TEXTSTR_TIMEINBATTLE, "Time in battle: %d h %02d min"},
    {TEXTSTR_RANK, "Rank: %s (%d)"},
    {TEXTSTR_RANK_PRIVATE, "Private"},
    {TEXTSTR_RANK_CORPORAL, "Corporal"},
    {TEXTSTR_RANK_SARGENT, "Sergeant"},
    {TEXTSTR_RANK_LIEUTENANT, "Lieutenant"},
    {TEXTSTR_RANK_CAPTAIN, "Captain"},
    {TEXTSTR_RANK_MAJOR, "Major"},
    {TEXTSTR_RANK_COLONEL, "Colonel"},
    {TEXTSTR_RANK_GENERAL, "General"},
    {TEXTSTR_DELETEPLAYER, "Do you really want to delete this player?"},
    {TEXTSTR_ROSTERFULL, "The roster is full."},
    {TEXTSTR_ADDPLAYER, "Add player"},
    {TEXTSTR_PLAYERNAME, "Player name"},

    // The connection and session screens and their message boxes. DIALING
    // takes the number dialled.
    {TEXTSTR_NETWORKPROTOCOLS, "Network Connection"},
    {TEXTSTR_PROTOCOL_DESC_TCPIP, "Play over a local network or the Internet. Choose Automatic search to find "
                                  "games on your local network, or add the address of the machine that hosts "
                                  "the game."},
    {TEXTSTR_PROTOCOL_DESC_IPX, "Play over a local network that speaks IPX."},
    {TEXTSTR_PROTOCOL_DESC_MODEM, "Play against one other player over the telephone line."},
    {TEXTSTR_PROTOCOL_DESC_SERIAL, "Play against one other player over a cable between two serial ports."},
    {TEXTSTR_DELETEENTRY, "Delete this address?"},
    {TEXTSTR_ERRORINITCONNECTION, "The connection could not be made."},
    {TEXTSTR_GAMESESSIONS, "Game Sessions"},
    {TEXTSTR_LOOKINGFORSESSIONS, "Looking for game sessions..."},
    {TEXTSTR_CREATINGSESSION, "Creating the game session..."},
    {TEXTSTR_ERRORCREATINGSESSION, "The game session could not be created."},
    {TEXTSTR_JOININGSESSION, "Joining the game session..."},
    {TEXTSTR_CONNECTIONFAILED, "Could not connect to the game session."},
    {TEXTSTR_INCORRECTVERSION, "That game runs a different version of Kestrune."},
    {TEXTSTR_DIALING, "Dialling %s..."},
    {TEXTSTR_MAINMENU, "Main menu"},
    {TEXTSTR_BACK, "Back"},
    // The lobby.
    {TEXTSTR_GAMEPROPERTIES, "Game Properties"},
    {TEXTSTR_BUTTON_START, "Start"},
    {TEXTSTR_BUTTON_MAP, "Map"},
    {TEXTSTR_PLAYER, "Player"},
    {TEXTSTR_NET_HARDWARE, "Side"},
    {TEXTSTR_ALLIES, "Allies"},
    {TEXTSTR_FUNDS, "Funds"},
    {TEXTSTR_READY, "Ready"},
    {TEXTSTR_DEFAULT, "Default"},
    {TEXTSTR_RECMAX, "Rec/Max"},
    {TEXTSTR_CHANGEALLIANCES, "Alliances may change"},
    {TEXTSTR_ALLIESVISIBLE, "Allies share their sight"},
    {TEXTSTR_UNITSELLPRICE, "Units sell for"},
    {TEXTSTR_GAMEWILLSTARTIN, "Starting in %d..."},
    {TEXTSTR_SEARCHINGFORMAPS, "Searching for maps..."},
    {TEXTSTR_KNOWNMULTIMAP_1, "Twin Rivers"},
    {TEXTSTR_KNOWNMULTIMAP_DESC_1, "Two bases face each other across a valley cut by two rivers. The fords in the "
                                   "middle decide the battle."},
    {TEXTSTR_KNOWNMULTIMAP_14, "Four Corners"},
    {TEXTSTR_KNOWNMULTIMAP_DESC_14, "Four bases hold the corners of a snowy plateau around a frozen lake. Three "
                                    "players suit it best."},
    {TEXTSTR_IPADDRESS, "IP address"},
    {TEXTSTR_ADDTOLIST, "Add to list"},
    {TEXTSTR_IPXNOPARAMETERS, "IPX needs no settings."},
    {TEXTSTR_MODEMS, "Modems"},
    {TEXTSTR_NUMBERTOCALL, "Number to call"},
    {TEXTSTR_COMPORT, "COM port"},
    {TEXTSTR_BAUDRATE, "Baud rate"},
    {TEXTSTR_STOPBITS, "Stop bits"},
    {TEXTSTR_FLOWCONTROL, "Flow control"},
    {TEXTSTR_BUTTON_JOIN, "Join"},

    // The briefings of both sides' first missions: the captions in script
    // order (the first one spoken by the sample it names) and the labels of
    // the map's icons. A backslash breaks a caption's line. Before them the
    // title of the globe page.
    {TEXSTR_BRIEF2, "The world at war: the fronts of the campaign"},
    {TEXSTR_BRIEFING_H1_1, "[hbrief01.wav]Commander, the QORN have taken the north bank at Vesk."},
    {TEXSTR_BRIEFING_H1_2, "Their headquarters stands beyond the river.\\Cross at the marked point and destroy it."},
    {TEXSTR_BRIEFING_H1_3, "You have ten minutes before their reinforcements arrive. Good luck."},
    {TEXSTR_BRIEFING_Q1_1, "Unit Prime, awaken. A human outpost has risen across the river."},
    {TEXSTR_BRIEFING_Q1_2, "Erase it before the humans can call for help."},
    {TEXTSTR_HICON_1, "TARVO landing zone"},
    {TEXTSTR_HICON_2, "Waypoint"},
    {TEXTSTR_HICON_3, "Headquarters"},
    {TEXTSTR_QICON_1, "Human outpost"},

    // What the orders and hacks tell the player. A text used as a format
    // takes the arguments its callers give, in this order: ERROR10 and
    // ERROR12 the player and the unit's name, ERROR13 the player, CASH the
    // money, the surrender notice the player's name, the money hack's mail
    // the money and the virus mail the victim's name. The alliance notices
    // follow a name.
    {TEXTSTR_ERROR10, "Player %d cannot build the %s:\nnot enough credits, or the unit limit is reached."},
    {TEXTSTR_ERROR11, "No free landing pad: the airfield is full."},
    {TEXTSTR_ERROR12, "Player %d cannot put up the %s:\nnot enough credits, or the unit limit is reached."},
    {TEXTSTR_ERROR13, "Player %d: the building cannot be placed there."},
    {TEXTSTR_CASH, "Credits %d"},
    {TEXSTR_TRANSPORTFULL, "The transport is full."},
    {TEXTSTR_PLAYERHASSURRENDERED, "%s has surrendered."},
    {TEXTSTR_MAKEALLIANCE, "has made an alliance with you."},
    {TEXTSTR_BREAKALLIANCE, "has broken off the alliance with you."},
    {TEXTSTR_HACKSUB_MONEY, "Funds transfer"},
    {TEXTSTR_HACKMSG_MONEY, "I am inside their computer centre. It holds %d credits, and I am moving them "
                            "into our account fifty at a time."},
    {TEXTSTR_HACKSUB_INTEL, "Enemy positions"},
    {TEXTSTR_HACKMSG_INTEL1, "I am in their surveillance network. Watch the map: I am showing you ground our "
                             "scouts have not seen."},
    {TEXTSTR_HACKMSG_INTEL2, "Their surveillance network has shut me out for now. I will try again."},
    {TEXTSTR_HACKSUB_RESEARCH, "Research stolen: our units are improved."},
    {TEXTSTR_HACKMSG_RESEARCH1, "I have copied their armour research. Our units are better protected."},
    {TEXTSTR_HACKMSG_RESEARCH2, "I have copied their engine research. Our units move faster."},
    {TEXTSTR_HACKMSG_RESEARCH3, "I have copied their weapons research. Our units hit harder."},
    {TEXTSTR_HACKSUB_INFO, "Unit information"},
    {TEXTSTR_HACKSUB_COMANDEER, "Unit taken over"},
    {TEXTSTR_HACKMSG_COMANDEER, "I have taken over one of their units. It answers to you now."},
    {TEXTSTR_HACKSUB_COVERT, "Covert operation"},
    {TEXTSTR_HACKMSG_COVERT, "The covert operation has begun. They will not see it coming."},
    {TEXTSTR_HACKSUB_DEGRADE, "Enemy systems sabotaged: their units are weakened."},
    {TEXTSTR_HACKMSG_DEGRADE1, "I have corrupted their armour plans. Their units are easier to damage."},
    {TEXTSTR_HACKMSG_DEGRADE2, "I have corrupted their engine control. Their units move slower."},
    {TEXTSTR_HACKMSG_DEGRADE3, "I have corrupted their weapons guidance. Their units hit less hard."},
    {TEXTSTR_HACKSUB_VIRUS, "Virus released"},
    {TEXTSTR_HACKMSG_VIRUS, "The berserker virus is loose in the machines of %s. Their units will turn on "
                            "one another."},
    {TEXTSTR_HACKSUB_SELFDEST, "Self-destruct"},
    {TEXTSTR_HACKMSG_SELFDEST, "I have set off the self-destruct charges of their building."},
    {TEXTSTR_HACKSUB_SYSOVER, "System override"},
    {TEXTSTR_HACKMSG_SYSOVER, "Their control systems are overridden."},
    {TEXTSTR_HACKSUB_ACQOVER, "Targeting override"},
    {TEXTSTR_HACKMSG_ACQOVER, "Their target acquisition is overridden: their weapons are blind."},
};

// The console's command words, in command order, after the last named text.
const char* const demoConsoleCommands = "WIDEZOOM.CHEATS.MAKE.FASTBUILD.MISSILEVIEW.NOFOG.ALLUNITS.INVULNERABLE."
                                        "FUNDS.ARMOURUP.ARMOURDOWN.SPEEDUP.SPEEDDOWN.FIREUP.FIREDOWN.SOUNDTEST."
                                        "TEXTTEST";

int WriteDemoGameText(const std::string& root)
{
    std::vector<std::string> texts;
    for (const char* key : textStrIds)
        texts.push_back(key ? PlaceholderText(key) : "Reserved");
    for (const auto& demo : demoTexts)
        texts[(std::size_t)demo.number] = demo.text;
    for (int country = 0; country < DEMO_COUNTRY_COUNT; country++)
        texts[(std::size_t)TEXTSTR_COUNTRY_1 + (std::size_t)country] = DemoCountryName(country);
    texts.push_back(demoConsoleCommands);
    std::string file;
    return FormatGameText(texts, file) && WriteDemoEncFile(root, "qdata/english/gametext.txt", file);
}
