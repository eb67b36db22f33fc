// Drawing at the boxes of panel_geometry.h: a box filled with one colour, a
// picture at a box's top-left corner, and a picture stretched over a box.
#pragma once
#include "display/panel_geometry.h"

void fillBox(const panelGeometry::Rect& box, unsigned colour);
void drawAtBox(const panelGeometry::Rect& box, int image);
void stretchOverBox(const panelGeometry::Rect& box, int image);
