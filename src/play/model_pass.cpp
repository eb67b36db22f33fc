#include "play/model_pass.h"

#include "display/display_model.h"
#include "play/commands.h"
#include "play/operation_poll.h"
#include "play/play_state.h"
#include "sim/step.h"

ModelPassResult runModelPass(ClockLoopState& loop, const ModelPassHooks& hooks) {
    if (countdownNotice(loop.endCountdown) != 0) lateRecoveryGoalTests();
    updateEndCountdown(loop);
    releaseNightTrains();
    stepTrains();
    runDisplayModel();
    resetStreakWhenOverdue();
    if (hooks.afterModel) hooks.afterModel(hooks.context);
    advanceDisplayModel();
    // The operation is read and acted on before the worker poll and the
    // clock advance, so that it is recorded at the tick it was given in.
    if (hooks.beforeInput) hooks.beforeInput(hooks.context);
    ModelPassResult r;
    r.operation = pollOperation();
    PromptWaiting waiting;
    const PromptPanel panel = updatePromptModel(loop, &waiting);
    if (hooks.afterPrompt) hooks.afterPrompt(hooks.context, panel, waiting);
    dispatchCommand(r.operation);
    if (hooks.afterDispatch && !hooks.afterDispatch(hooks.context, r.operation)) {
        r.cut = true;
        return r;
    }
    pollDataWorker(loop);
    startDataWorkerIfDue(loop);
    clearDailyStatistics();
    if (hooks.beforeClock) hooks.beforeClock(hooks.context);
    const ClockAdvance a = advanceClock(loop);
    if (a.refreshTitle) titleRequest = titleWithStatus;
    r.skippedMinutes = a.skippedMinutes;
    r.ended = loop.endCountdown >= endCountdownPasses;
    return r;
}
