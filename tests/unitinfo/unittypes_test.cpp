#include "platform/textstr.h"
#include "unitinfo/unitinfo.h"

#include <gtest/gtest.h>
#include <cctype>
#include <cstring>
#include <string>

namespace {

struct NamedTypeType {
    const char* name;
    int number;
};

const NamedTypeType namedTypes[] = {
#define UNIT_TYPE(name, number) {#name, name},
#include "unitinfo/unittype_names.h"
#undef UNIT_TYPE
};

int HasEarlierModelName(int row)
{
    for (int earlier = 0; earlier < row; earlier++)
        if (unitInfo[earlier].modelName && std::strcmp(unitInfo[earlier].modelName, unitInfo[row].modelName) == 0)
            return 1;
    return 0;
}

// The model name in capitals, each run of characters other than letters and
// digits one '_'; for a row without a model name of its own, the key of its
// display text (game text row + 2) without its prefix.
std::string NameOfRow(int row)
{
    const char* model = unitInfo[row].modelName;
    if (!model || HasEarlierModelName(row))
        return std::string("UTYPE_") + (textStrIds[row + 2] + std::strlen("TEXTSTR_"));
    std::string name = "UTYPE_";
    for (const char* c = model; *c; c++) {
        if (std::isalnum((unsigned char)*c))
            name += (char)std::toupper((unsigned char)*c);
        else if (name.back() != '_')
            name += '_';
    }
    return name;
}

TEST(UnitTypesTest, EveryRowOfTheTableIsNamedOnceInNumberOrderAfterTheTablesOwnNames)
{
    SetUnitInfoNames();
    ASSERT_EQ(std::size(namedTypes), (size_t)UNIT_TYPE_COUNT);
    for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
        EXPECT_EQ(namedTypes[row].number, row) << namedTypes[row].name;
        EXPECT_EQ(namedTypes[row].name, NameOfRow(row)) << "row " << row;
    }
}

} // namespace
