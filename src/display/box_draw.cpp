#include "display/box_draw.h"

#include "platform/kit/image.h"

// The kit's corners (x2, y2) lie one beyond the box.
void fillBox(const panelGeometry::Rect& box, unsigned colour) {
    DrawRect(box.x, box.y, box.x + box.w, box.y + box.h, colour, 1);
}

void drawAtBox(const panelGeometry::Rect& box, int image) { DrawImage(box.x, box.y, image, 1); }

void stretchOverBox(const panelGeometry::Rect& box, int image) {
    DrawImageStretched(box.x, box.y, box.x + box.w, box.y + box.h, image, 1);
}
