// The day's results on the ending screen: the punctuality board, up to three
// comment lines chosen by the day's figures, the table of arrivals and
// departures per platform; and the same figures written to the log once the
// kit has ended.
#pragma once

// The figures the comment lines are chosen by.
struct CommentFigures {
    int operations;       // opLogCount
    int gameClock;        // the clock at the end of the day
    int runFlg;
    int recoveryTime;     // 0 when no delay-recovery goal was reached
    int lastEventMinute;
    int closedPlatforms;  // closed platforms that exist
    int delayStats[6][5];
};

// The comment pictures of the three lines (-1: none) and the time drawn
// after comment 4 or 5 (timeLine 0 or 1, or -1 with no time).
struct CommentLines {
    int comment[3] = {-1, -1, -1};
    int timeLine = -1;
    int timeMinute = 0;
};

CommentLines chooseComments(const CommentFigures& f);
// The figures of the day now in gD and gC.
CommentFigures dayCommentFigures();

// Loads and cuts the results pictures and puts the larger digit cells into
// the small-digit sets. Returns 0.
int prepareResults();
// The results layer, drawn over the ending in every frame.
void drawResults();
// Deletes the results pictures.
void releaseResults();

// Writes the result table to the log (after the kit has ended).
void writeResultSummary();
