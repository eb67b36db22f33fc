// Render halves of the platform and side-track panels and of the approach
// panels. They read the panels as their model halves left them (waiting
// trains entered, status codes normalised) and change nothing.
#pragma once
#include "tables/button_words.h"

// What the pointer and the prompt tell the panels: 30 hover flags by
// location (nullptr: none hovered) and which siding buttons of the prompt
// are enabled (by row, tables/sidings.h's sidingButtonRow).
struct PanelPointer {
    const int* trackHover = nullptr;
    bool sidingEnabled[sidingButtonRows] = {};
};

void drawPlatformPanels(const PanelPointer& pointer);
void drawApproachPanels(const PanelPointer& pointer);
