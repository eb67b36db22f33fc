// The file prefix and edition year derived from a program's name, and the
// names of an edition run without its program (daysim, demodata).
#include "tables/names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExecutableNames, PrefixAndEditionYear) {
    const struct {
        const char* base;
        const char* prefix;
        int year;
    } cases[] = {
        {"Re2022", "Re2022User", 2022},  {"Re2022v9", "Re2022User", 2022}, {"Hx2019", "Hx2019User", 2019},
        {"Hx1990", "Hx1990User", 1990},  {"Hx1900", "Hx1900User", 2022},   {"Hx3000", "Hx3000User", 2022},
        {"game", "Re2022User", 2022},    {"Hx2016abc", "Hx2016User", 2016}, {"Hx20", "Hx20", 2022},
        {"Hxv2022", "Hx", 2022},         {"Hx2015", "Hx2015User", 2015},   {"Hx2050v1", "Hx2050User", 2050},
        // A name may name years before the first edition that runs (the start
        // refuses them), but none outside the range a name may give.
        {"Hx1949", "Hx1949User", 2022},  {"Hx1950", "Hx1950User", 1950},   {"Hx2051", "Hx2051User", 2022},
        // Names that would point outside the game's folder are made harmless.
        {"Hx..", "Hx__", 2022},          {"Hx2019/..", "Hx2019User", 2019}, {"Hx.\\x", "Hx__x", 2022},
    };
    for (const auto& c : cases) {
        char prefix[filePrefixSize];
        int year = 0;
        deriveExecutableNames(c.base, prefix, sizeof prefix, &year);
        EXPECT_STREQ(prefix, c.prefix) << c.base;
        EXPECT_EQ(year, c.year) << c.base;
    }
}

TEST(ExecutableNames, LongNameIsBounded) {
    const std::string longName = "Hx2020" + std::string(200, 'a');
    char prefix[filePrefixSize];
    int year = 0;
    deriveExecutableNames(longName.c_str(), prefix, sizeof prefix, &year);
    EXPECT_STREQ(prefix, "Hx2020User");
    EXPECT_EQ(year, 2020);
}

TEST(EditionNames, EachEditionHasTheNamesItsProgramDerives) {
    const struct {
        int year;
        const char* program;
        const char* prefix;
    } cases[] = {
        {2022, "Re2022", "Re2022User"},
        {2019, "Hx2019", "Hx2019User"},
        {1994, "Hx1994", "Hx1994User"},
        {2050, "Hx2050", "Hx2050User"},
    };
    for (const auto& c : cases) {
        char program[filePrefixSize], prefix[filePrefixSize];
        editionProgramName(c.year, program, sizeof program);
        EXPECT_STREQ(program, c.program) << c.year;
        editionFilePrefix(c.year, prefix, sizeof prefix);
        EXPECT_STREQ(prefix, c.prefix) << c.year;
    }
}

// Every edition a pass may run comes back whole from the name of its program.
TEST(EditionNames, EveryEditionComesBackFromItsProgramsName) {
    for (int year = editionYearFirst; year <= editionYearLast; ++year) {
        char program[filePrefixSize], prefix[filePrefixSize];
        editionProgramName(year, program, sizeof program);
        int derived = 0;
        deriveExecutableNames(program, prefix, sizeof prefix, &derived);
        EXPECT_EQ(derived, year) << program;
    }
}

TEST(EditionNames, UseEditionNamesSetsThePrefixAndYearTogether) {
    useEditionNames(2019);
    EXPECT_STREQ(filePrefix, "Hx2019User");
    EXPECT_EQ(editionYear, 2019);
    useEditionNames(editionYearDefault);
    EXPECT_STREQ(filePrefix, "Re2022User");
    EXPECT_EQ(editionYear, editionYearDefault);
}

}  // namespace
