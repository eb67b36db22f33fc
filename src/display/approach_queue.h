// Approach queues of the line ends 20..29: the train shown on each approach
// panel and the one behind it.
#pragma once
#include "display/display_state.h"

// Puts train t in the queue of track 20..29. 0 t is queued there afterwards;
// -1 both slots hold other trains; outsideList: track outside 20..29 or t no
// train index.
int addApproach(i16 t, i16 track);

// Takes train t out of the queue of track (everyLocationFrom and above: every
// queue; t negative: the front train). 0 done; -1 t in neither slot;
// outsideList: track outside 20..29 below everyLocationFrom.
int removeApproach(i16 t, i16 track);

// Model half of the approach-panel drawing, once per full pass before the
// panels are drawn: enters trains waiting for a platform choice in
// waitingTrain, and resets onTimeStreak for a train more than a minute late.
void updateApproachPanels();

// After the panels are drawn: the back train of an empty front moves up, so
// that the panel stays empty for the pass in which its front train left.
void promoteApproachQueues();
