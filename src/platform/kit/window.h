// The kit's life cycle, window and screen settings. Settings made before
// DxLib_Init are recorded and used when the window opens.
#pragma once

int DxLib_Init();
int EndKit();
// Handles window events; -1 once the window has been closed, or once a
// termination signal was caught (it asks for the close).
int PumpMessages();
// Presents the back buffer.
int FlipScreen();
bool kitRunning();

int SetKitLogEnabled(int enabled);
int SetThreadSafeDevice(int enabled);
int SetScreenMode(int w, int h, int bits, int hz = 60);
int ChangeWindowMode(int windowed);
int SelectMonitor(int index);
int GetMonitorCount();
int SetWaitForVSync(int wait);
int SetRunInBackground(int run);
int SetWindowIcon(int resourceId);
int SetWindowResizable(int resizable, int scalePicture);
int SetWindowScale(double x, double y);
int SetWindowCaption(const char* caption);
int SetWindowLocation(int x, int y);
void* GetMainWindow();
int SetCursorVisible(int visible);
