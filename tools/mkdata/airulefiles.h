// AI rules files: keyword text, stored enciphered (the tests use these
// builders too).
#pragma once

#include "demomaps.h"

#include <string>
#include <vector>

struct AIRuleValueType {
    std::string keyword;
    std::string value;
    std::string note; // a line comment after the value, when not empty
};

struct AIOrderScoreType {
    std::string unit; // a unit type's identifier
    int score;
};

// A rules file: the heading in a block comment, a line for each value and
// an order_score line for each score.
std::string FormatAIRules(const std::string& heading, const std::vector<AIRuleValueType>& values,
                          const std::vector<AIOrderScoreType>& scores);

// Every keyword of "rules.ai", each level's keywords for levels 1 to 5.
std::vector<AIRuleValueType> DemoAIRuleValues();
// Scores for the fighting units of both sides.
std::vector<AIOrderScoreType> DemoOrderScores();
// The values a map's own file sets over "rules.ai".
std::vector<AIRuleValueType> DemoMapAIRuleValues(const DemoMapType& map);
// The map's rules file below the root, without ".enc": the map's name
// with ".ai" in place of ".krm.fla".
std::string DemoMapAIRulesName(const DemoMapType& map);

// "rules.ai" and a rules file beside each demo map, enciphered.
int WriteDemoAIRules(const std::string& root);
