// The headless backend: no window and no audio device. Time is virtual
// (WaitMilliseconds advances it and mixes the audio of that span), input
// comes from a script or from these calls, frames can be written to PNG, and
// message boxes are recorded. Selected with KH_BACKEND=headless once
// registered.
//
// Environment: KH_HEADLESS_SCRIPT names a script of lines
//   <ms> key <scan code> <1 down | 0 up>
//   <ms> move <x> <y>
//   <ms> click <x> <y>          (left press and release)
//   <ms> press|release <button mask> <x> <y>
//   <ms> close
//   <ms> signal <15 | 1 | 2>    (raises SIGTERM, SIGHUP or SIGINT in the program)
//   <ms> dump <n>               (from then on KH_FRAME_DUMP gets every n-th frame, none for 0;
//                                a script with dump lines dumps nothing before the first)
// applied by PumpMessages once <ms> have passed on the virtual clock since
// the script was loaded (for KH_HEADLESS_SCRIPT: since DxLib_Init).
// KH_FRAME_DUMP names a folder that receives every presented frame (or those
// a dump line picks) as frame00000.png, frame00001.png, ... numbered by the
// frame's place among all frames presented.
#pragma once
#include <string>
#include <vector>

// Registers the backend with the kit under the name "headless".
void registerHeadlessBackend();

int headlessNow();
// Queues input for PumpMessages at virtual time `atMs`.
void headlessKey(int atMs, int scanCode, int down);
void headlessMouseMove(int atMs, int x, int y);
void headlessMouseButton(int atMs, int buttonMask, int x, int y, int released);
void headlessClose(int atMs);
// Loads a script (format above); 0, or -1 with the bad line's number in *line.
int headlessLoadScript(const char* path, int* line);

// Frames presented since the program started.
int headlessFrameCount();
// Writes the next presented frame to `path` (file-system path).
void headlessDumpNextFrame(const char* path);

// When on, the audio mixed while virtual time advances is kept.
void headlessCaptureAudio(bool on);
// Interleaved stereo samples at kitMixRate captured so far; clears them.
std::vector<float> headlessTakeAudio();

// The desktop the backend reports: monitors (at most 8) and the cursor's
// desktop position. By default one 1920 x 1080 monitor with a work area of
// 1920 x 1040 and the cursor at (0, 0).
struct KitMonitor;
void headlessSetMonitors(const KitMonitor* monitors, int count);
void headlessSetCursor(int x, int y);

// The settings the window was opened with (scale, monitor, caption), with
// the position it was last moved to (hasPosition 1 once placed).
struct KitWindowSettings;
KitWindowSettings headlessWindow();

// Message boxes given so far, before DxLib_Init as well, as "caption: text"
// in UTF-8.
std::vector<std::string> headlessMessages();
