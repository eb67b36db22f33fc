// Render half of the announcement ticker: its panel and the newest seven
// lines, departures dark and arrivals blue. Changes nothing.
#pragma once

void drawMessageList();
