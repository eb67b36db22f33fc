#pragma once

// Latest arrival or departure minute announced in the day.
extern int lastEventMinute;
// 1 until the sound-loading worker of the pass has finished.
extern int soundWorkerBusy;
