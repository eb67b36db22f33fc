// The words the menus use for the things they name: the title menu's option
// labels and the name of the operation log. The option panel, the buttons,
// the list panels and the information page's help all take them from here,
// so a thing is called the same on every screen.
#pragma once

// The operation log, as the buttons and list panels name it.
inline const char logWord[] = "操作ログ";

// The label of a title-menu option item (the start radio 0..6, the run-mode
// toggles 7..9, the extra-train radio 10..13, the closed platforms 14..24,
// mute 55, the lenient count 64); "" for other items.
const char* optionWord(int item);
