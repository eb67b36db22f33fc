// Small rules shared by route setting and the admission rule: service
// prefixes, the itinerary's next stop, candidate lists, and the
// range checks applied to every index read from station or train data.
#pragma once
#include "tables/global_data.h"
#include "tables/train_record.h"

// Service prefixes that change the platform rules.
inline constexpr const char* prefixLight = "単";    // light engine
inline constexpr const char* prefixFreight = "貨";  // freight
inline constexpr const char* prefixTrial = "試";    // trial run
inline constexpr const char* prefixDeadhead = "回"; // empty stock
inline constexpr const char* prefixAttached = "附"; // attached stock

bool validLocation(int location);
bool validCell(int cell);
bool validTrain(int train);

// Writes one log line for an index from data that lies outside its table.
void logBadIndex(const char* what, int value);

// Prefix text of a service (read within its field) equals `text`.
bool prefixIs(const ServiceIdentity& service, const char* text);
// The service name field is empty.
bool serviceNameEmpty(const ServiceIdentity& service);

// viaTrack[trViaP], or noLocation when trViaP lies past the itinerary.
i16 nextStop(const TrainRecord& train);
bool hasFurtherStop(const TrainRecord& train);

// `track` is in candidateTracks[from][0..13], a noLocation ending the list.
bool inCandidateList(int from, int track);
// The train's next target (and the first split-off stop) can be reached from
// `track`: each is among the track's first 13 candidates, noLocation entries
// skipped.
bool nextTargetReachable(const TrainRecord& train, int track);
