#!/usr/bin/env bash
# Runs one test program whole, in one process, as the quick loop runs it, with
# SIGHUP and SIGINT ignored as under nohup or in a background job: its tests
# must neither lean on what an earlier test left behind nor on the signal
# dispositions the runner was started with.
# Usage: run_whole.sh <test program>
set -u
trap '' HUP INT
exec nohup "$1" --gtest_brief=1 </dev/null 2>&1
