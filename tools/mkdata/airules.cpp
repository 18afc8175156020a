// The computer opponent's rules: "rules.ai" and each demo map's own file.
#include "airulefiles.h"
#include "mkdata.h"

#include <cstring>

// The text follows the order of its arguments: heading, values, then scores, each line closed by
// CR LF. The value {"defcon_frequency", "5.0", "seconds"} comes out as "defcon_frequency 5.0",
// four spaces and the note as a line comment. The heading stands inside a block comment, so it
// must not hold the closing mark, and a note must stay on one line.
std::string FormatAIRules(const std::string& heading, const std::vector<AIRuleValueType>& values,
                          const std::vector<AIOrderScoreType>& scores)
{
    std::string out = "/* " + heading + " */\r\n\r\n";
    for (const AIRuleValueType& value : values) {
        out += value.keyword + " " + value.value;
        if (!value.note.empty())
            out += "    // " + value.note;
        out += "\r\n";
    }
    // Without scores the section's title is left out too, and the text ends after the last value.
    if (!scores.empty())
        out += "\r\n// How much the computer wants each unit type\r\n";
    for (const AIOrderScoreType& score : scores)
        out += "order_score " + score.unit + " " + std::to_string(score.score) + "\r\n";
    return out;
}

// The keyword with its level digit, for each of the five levels.
static void AddLevels(std::vector<AIRuleValueType>& values, const char* keyword, const char* const levels[5],
                      const char* note)
{
    // The tables count from 0 but the keywords from 1: with "hunt_probability_", index 0 gives
    // "hunt_probability_1" and the value "20".
    for (int level = 0; level < 5; level++)
        values.push_back({keyword + std::to_string(level + 1), levels[level], note});
}

// Numbers are kept as text, so "5.0" reaches the file as written and is not reformatted. The plain
// keywords come first; AddLevels then appends five entries for each levelled keyword.
std::vector<AIRuleValueType> DemoAIRuleValues()
{
    std::vector<AIRuleValueType> values = {
        {"max_firepower", "1", ""},
        {"offensive_scan_range", "12288", "world units"},
        {"defensive_scan_range", "8192", "world units"},
        {"def_recruit_range", "16384", "world units"},
        {"res_def_order_limit", "4", ""},
        {"max_def_unit_count", "8", ""},
        {"runaway_dist", "6144", "world units"},
        {"def_build_range_fac", "1.5", ""},
        {"guard_range_fac", "2.0", ""},
        {"ground_auto_order_initial_delay", "3.0", "minutes"},
        {"air_auto_order_initial_delay", "6.0", "minutes"},
        {"troop_auto_order_frequency", "1.5", "minutes"},
        {"ground_auto_order_frequency", "2.5", "minutes"},
        {"ship_auto_order_frequency", "4.0", "minutes"},
        {"air_auto_order_frequency", "5.0", "minutes"},
        {"retaliate_range_fac", "1.25", ""},
        {"helper_range_fac", "2.5", ""},
        {"defcon_frequency", "5.0", "seconds"},
        {"team_firepower_start", "100", ""},
        {"team_firepower_limit", "400", ""},
        {"team_firepower_inc", "25", ""},
        {"base_attack_delay", "30.0", "seconds"},
        {"under_attack_delay", "15.0", "seconds"},
    };
    // Level 1 is the highest alert: teams rest least and go for what matters most.
    static const char* const minDelays[5] = {"0.5", "1.0", "1.5", "2.0", "3.0"};
    // At each level the longest delay here is above the shortest from the table before it, from
    // 0.5 and 1.0 at level 1 to 3.0 and 5.0 at level 5. Change the two tables together to keep
    // that order.
    static const char* const maxDelays[5] = {"1.0", "2.0", "3.0", "4.0", "5.0"};
    // The three probabilities add up to 100 at each level of these tables: 50, 30 and 20 at level
    // 1, 10, 30 and 60 at level 5. Raising one means lowering another to keep the sum.
    static const char* const important[5] = {"50", "40", "30", "20", "10"};
    static const char* const lowly[5] = {"30", "30", "30", "30", "30"};
    static const char* const hunt[5] = {"20", "30", "40", "50", "60"};
    AddLevels(values, "min_team_action_delay_", minDelays, "team polls / 60");
    AddLevels(values, "max_team_action_delay_", maxDelays, "team polls / 60");
    AddLevels(values, "attack_important_probability_", important, "percent");
    AddLevels(values, "attack_lowly_probability_", lowly, "percent");
    AddLevels(values, "hunt_probability_", hunt, "percent");
    return values;
}

// The same list goes into "rules.ai" and into each map's file, so a change here shows up in all of
// them. The lines are written in this order.
std::vector<AIOrderScoreType> DemoOrderScores()
{
    return {
        // The human side's vehicles, boats and troops.
        {"APC", 10},
        {"JEEP", 15},
        {"METANKB", 30},
        {"HETANKB", 40},
        {"HOTANK", 35},
        {"MITANKB", 30},
        {"MOBSAMB", 20},
        {"SPGB", 25},
        {"LASCARB", 30},
        {"PATRBT", 15},
        {"DESTYRB", 30},
        {"GUNSHP", 35},
        {"INFANT", 10},
        {"BAZOOK", 15},
        {"GRENAD", 12},
        {"FLAMTP", 12},
        // The machine side's walkers, drones, ships and androids.
        {"SCODRN", 10},
        {"MK1WKR", 20},
        {"MK4WKR", 40},
        {"ATTDRN", 15},
        {"MK3WKR", 30},
        {"ASSLSRB", 30},
        {"MK5WKR", 45},
        {"SKIFF", 15},
        {"CORVTEB", 30},
        {"DREADNB", 45},
        {"PHOENX", 35},
        {"LIBADR", 10},
        {"BATDRD", 15},
        {"HEBADR", 20},
        {"FLADRD", 12},
    };
}

// The file name is the key that ties an entry to its demo map. It is compared character by
// character, case included, so it must be spelled as in demoMaps.
struct DemoMapRulesType {
    const char* file;
    std::vector<AIRuleValueType> values;
};

// A few values of each map differ from the common ones: the first mission
// of each side is gentler, the later ones and the network maps sharper.
static const DemoMapRulesType demoMapRules[] = {
    {"maps/human/hmiss01.krm.fla",
     {{"defcon_frequency", "8.0", "seconds"},
      {"min_team_action_delay_5", "4.0", ""},
      {"max_team_action_delay_5", "6.0", ""}}},
    {"maps/human/hmiss02.krm.fla",
     {{"offensive_scan_range", "14336", ""}, {"attack_important_probability_3", "45", ""}}},
    {"maps/human/hmiss03.krm.fla", {{"ship_auto_order_frequency", "3.0", ""}, {"guard_range_fac", "2.5", ""}}},
    {"maps/qorn/qmiss01.krm.fla", {{"defcon_frequency", "6.0", "seconds"}, {"hunt_probability_4", "55", ""}}},
    {"maps/qorn/qmiss02.krm.fla", {{"runaway_dist", "8192", ""}, {"base_attack_delay", "40.0", ""}}},
    {"maps/network/n2r2m04.krm.fla", {{"max_firepower", "2", ""}, {"air_auto_order_frequency", "4.5", ""}}},
    {"maps/network/n4r3m07.krm.fla", {{"team_firepower_limit", "600", ""}, {"under_attack_delay", "10.0", ""}}},
};

// Searches the table from the top and returns a copy of the first matching entry's values. They
// hold only what differs from the common rules, not a full set.
std::vector<AIRuleValueType> DemoMapAIRuleValues(const DemoMapType& map)
{
    for (const DemoMapRulesType& rules : demoMapRules)
        if (std::strcmp(rules.file, map.file) == 0)
            return rules.values;
    // No entry is a normal case: the map still gets a file, with its heading and the scores but no
    // values.
    return {};
}

std::string DemoMapAIRulesName(const DemoMapType& map)
{
    // The name is cut at the first ".krm", so "maps/human/hmiss01.krm.fla" becomes
    // "maps/human/hmiss01.ai". A name without ".krm" would be kept whole and have ".ai" added at
    // its end.
    std::string name = map.file;
    return name.substr(0, name.find(".krm")) + ".ai";
}

// Returns 1 when every file was written and 0 at the first failure. Nothing here removes the files
// written before a failure, so a failed run can leave a partial set.
int WriteDemoAIRules(const std::string& root)
{
    if (!WriteDemoEncFile(root, "rules.ai",
                          FormatAIRules("Kestrune: the computer opponent's rules for every map", DemoAIRuleValues(),
                                        DemoOrderScores())))
        return 0;
    for (int i = 0; i < demoMapCount; i++) {
        std::string heading = std::string("Kestrune: the computer opponent's rules for \"") + demoMaps[i].title + "\"";
        if (!WriteDemoEncFile(root, DemoMapAIRulesName(demoMaps[i]),
                              FormatAIRules(heading, DemoMapAIRuleValues(demoMaps[i]), DemoOrderScores())))
            return 0;
    }
    return 1;
}
