// Program entry and the first steps of every game pass.
#pragma once

// Program entry: returns 0 after a normal quit, -1 after a refusal or error.
int WinMain(int argc, char** argv);

// One game pass: 1 to run another pass, 0 to quit, -1 on error or closed window.
int runGamePass();

// The first step of a pass: the pass count, window caption and version, the
// start line of the log, TEMP and TMP, the debug configuration (the log
// level), the resets every pass makes (play's resetPassState), and the
// menus' slot lists.
void prepareGlobals();
