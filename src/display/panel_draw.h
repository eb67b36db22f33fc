// Render halves of the platform and side-track panels and of the approach
// panels. They read the panels as their model halves left them (waiting
// trains entered, status codes normalised) and change nothing.
#pragma once

// What the pointer and the prompt tell the panels: 30 hover flags by
// location (nullptr: none hovered) and which siding buttons of the prompt
// are enabled (rows 0..7, the sidings after the last platform).
struct PanelPointer {
    const int* trackHover = nullptr;
    bool sidingEnabled[8] = {};
};

void drawPlatformPanels(const PanelPointer& pointer);
void drawApproachPanels(const PanelPointer& pointer);
