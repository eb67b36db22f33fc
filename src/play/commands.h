// Command dispatch: run mode, speed, volumes and mute, and the instructions
// the player gives a standing train in the manual run modes (hold, release,
// cancel, send to a siding).
#pragma once

// Acts on the code pollOperation gave this pass (0: nothing). Esc (255) is
// left to the game loop.
void dispatchCommand(int code);
