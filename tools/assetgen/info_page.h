// The information page of the title menu: a panel that holds the page's back
// button, a few words on the demo, the help of every key and a legend of
// the game screen's colours.
#pragma once
#include "canvas.h"
#include "names.h"

// The picture drawn at the information page's origin.
Canvas makeInfoPage(const StationNames& names);
