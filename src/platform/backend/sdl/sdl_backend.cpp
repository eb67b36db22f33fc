// placeholder replaced below
#include "platform/kit/backend.h"
namespace {
int openNone(const KitWindowSettings&) { return -1; }
void closeNone() {}
void presentNone(const std::uint32_t*, int, int) {}
int pumpNone() { return 0; }
void captionNone(const char*) {}
void cursorNone(int) {}
void moveNone(int, int) {}
int countNone() { return 0; }
int monitorNone(int, KitMonitor*) { return -1; }
int cursorPosNone(int*, int*) { return -1; }
int rectNone(int*, int*, int*, int*) { return -1; }
int metricNone(KitMetric) { return 0; }
const KitBackend backend = {"sdl", openNone, closeNone, presentNone, pumpNone, captionNone, cursorNone, moveNone, countNone, monitorNone, cursorPosNone, rectNone, metricNone};
}
const KitBackend& sdlBackend() { return backend; }
