// The demo's cars, and the rule by which the timetable chooses them: a
// train's cars show the kind it runs as. The game draws a car in the colour
// of the statistics category of the kind its code was built for (red
// 特急・急行, orange 快速, green 普通 and the other kinds counted with it, such
// as 臨時, 単行 and 貨物; grey 回送・試運転), as assetgen draws the cells.
#pragma once
#include <string>

#include "tables/train_record.h"

// The kind (row of the train kinds) that car code `code` was built for: the
// demo's own cars 1 commuter (普通), 2 suburban (快速), 3 limited express
// (特急), 4 freight locomotive and 6 wagon (貨物), 5 locomotive (単行); the
// codes beyond come in rows of 16, one kind a row.
int carBuiltFor(int code);

// Whether the train's cars show the kinds it runs as:
// - each kind it runs as in service (statistics category 0..2) is shown by
//   every car in that category's colour: its arrival and departure kinds by
//   its own cars, the kind of a part that its plan splits off by the cars
//   that leave with that part;
// - a set running out of service (回送, 試運転) or as an uncounted part (附属)
//   keeps its set's colour: those kinds ask nothing of the cars.
// Returns "" when they do, else which car shows what (UTF-8).
std::string carsShowingOtherKind(const TrainRecord& t);
