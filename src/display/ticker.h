// The announcement ticker: the station's running list of arrival and
// departure lines, newest last, each living 900 full passes.
#pragma once
#include "tables/train_record.h"

constexpr int messageLife = 900;
constexpr int messageKindDeparture = 0;
constexpr int messageKindArrival = 1;

// Announces the arrival (kind 1) or departure (kind 0) of train t: adds its
// line to the list (dropping the oldest when ten are alive), writes it to the
// log and raises lastEventMinute. An early arrival at a platform is announced
// at, and kept at, its scheduled time. Returns 0.
int addTrainMessage(i16 t, int kind);

// Model half of the ticker drawing, once per full pass: every line ages by
// one pass and lines whose life has run out are dropped.
void ageMessageList();
