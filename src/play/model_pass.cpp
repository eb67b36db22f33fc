#include "play/model_pass.h"

#include "display/display_model.h"
#include "play/commands.h"
#include "play/operation_poll.h"
#include "play/play_state.h"
#include "play/prompt_model.h"
#include "sim/step.h"

ModelPassResult runModelPass(ClockLoopState& loop, const ModelPassHooks& hooks) {
    if (countdownNotice(loop.endCountdown) != 0) lateRecoveryGoalTests();
    updateEndCountdown(loop);
    releaseNightTrains();
    stepTrains();
    runDisplayModel();
    resetStreakWhenOverdue();
    pollDataWorker(loop);
    startDataWorkerIfDue(loop);
    clearDailyStatistics();
    if (advanceClock(loop).refreshTitle) titleRequest = titleWithStatus;
    if (hooks.beforeInput) hooks.beforeInput(hooks.context);
    ModelPassResult r;
    r.operation = pollOperation();
    updatePromptModel(loop);
    dispatchCommand(r.operation);
    r.ended = loop.endCountdown >= endCountdownPasses;
    return r;
}
