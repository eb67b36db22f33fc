// The colours of the statistics categories of the train kinds, which the
// cars, kind tags, board strips and headings share, and the legend's words
// for the cars' colours.
#pragma once
#include "canvas.h"
#include "names.h"

#include <string>
#include <vector>

// Categories 0..2 count the kinds run in service; this one counts those run
// out of service (回送・試運転), whose sets keep the colour of their cars.
constexpr int outOfServiceCategory = 3;

// One colour for each statistics category of the kinds (0 limited and
// express, 1 rapid, 2 local, 3 out of service, and the uncounted kinds):
// cars, tags, headings and strips use the same four, so a colour reads the
// same everywhere.
Argb categoryColour(int category);
// A kind's tag and board strip take its statistics category's colour, as
// its cars do: a 臨 tag is green like the cars under it.
Argb kindColour(int kind);
// The colour of a car: the category of the kind its code was built for.
Argb carColour(int code);

// One item of the legend's row of car colours (code page 932 text).
struct CarLegendItem {
    int category;  // the swatch's category; -1 for words without a swatch
    std::string text;
};
// The cars' colours as the game screen shows them: a swatch for each
// category run in service, named by the category; a set out of service
// keeps its set's colour, which words say in place of a swatch.
std::vector<CarLegendItem> carLegend(const StationNames& names);
