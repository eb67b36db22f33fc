// Drawing of the title menu's main page and its opening dissolve.
#pragma once

// The main page: the background kept between frames, the buttons, the
// hovered item, the option panel with its marks and the three sliders.
void drawMainPage();
// 16 frames from the splash picture into the menu.
void dissolveIntoMenu();
