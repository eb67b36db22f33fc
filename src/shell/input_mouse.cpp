#include "shell/input_mouse.h"

#include "platform/kit/input.h"

LeftClick takeLeftClick() {
    LeftClick click;
    int button = 0, x = 0, y = 0, kind = 0;
    while (PopMouseEvent(&button, &x, &y, &kind) == 0) {
        if ((button & mouseButtonLeft) == 0) continue;
        click.seen = true;
        click.x = x;
        click.y = y;
        break;
    }
    return click;
}

int getMouseOperation() {
    int px = 0, py = 0;
    GetMousePosition(&px, &py);
    // One left-button event a pass, as in the menus: a tap whose press and
    // release both came before the same pass gives two equal reports in two
    // passes, which the game pairs into one click.
    return decodeGameMouse(px, py, takeLeftClick());
}
