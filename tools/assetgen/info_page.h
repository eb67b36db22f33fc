// The information page of the title menu: a panel that holds the page's back
// button, a few words on the demo, and the help of every key.
#pragma once
#include "canvas.h"

// The picture drawn at the information page's origin.
Canvas makeInfoPage();
