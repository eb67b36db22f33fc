/*
 * Picks colours by statistics category: a kind maps to its category through the kind table in gD,
 * and a car maps to the kind its code was built for. The legend lists the in-service categories
 * with their names, plus one note without a swatch.
 */
#include "car_colours.h"

#include "demo_cars.h"

#include "tables/global_data.h"

Argb categoryColour(int category) {
    static const Argb colours[4] = {rgb(200, 30, 40), rgb(230, 110, 20), rgb(40, 120, 60), rgb(110, 110, 110)};
    // Any category outside 0..3 takes the out-of-service colour.
    return category >= 0 && category < 4 ? colours[category] : colours[outOfServiceCategory];
}

Argb kindColour(int kind) {
    // An unknown kind counts as -1, so it gets the out-of-service colour.
    const int category = kind >= 0 && kind < trainKindCount ? gD.trainKinds()[kind].category : -1;
    return categoryColour(category);
}

Argb carColour(int code) { return kindColour(carBuiltFor(code)); }

std::vector<CarLegendItem> carLegend(const StationNames& names) {
    std::vector<CarLegendItem> items;
    for (int c = 0; c < outOfServiceCategory; ++c) items.push_back({c, names.category[c]});
    items.push_back({-1, "（" + names.category[outOfServiceCategory] + "は編成の色のまま）"});
    return items;
}
