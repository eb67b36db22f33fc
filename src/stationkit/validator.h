// Station validator: checks the contracts between the station layout tables
// and the simulation, naming each breach in one message.
#pragma once
#include <string>
#include <vector>

namespace stationkit {

// Appends one message per breach to `messages` (when given) and returns the
// number of breaches; 0 means the station in gD and its trains are sound.
int validateStation(std::vector<std::string>* messages);

}  // namespace stationkit
