#!/usr/bin/env bash
# Self-test of scripts/check-includes.sh. The cases share one copy of the
# repository's sources: each adds a few made-up files or lines, runs the check
# on the copy, compares its verdict with the case's (a pass, or a failure that
# prints the line named, any one of several where the report's order may
# vary), and the next case begins by undoing them.
set -euo pipefail
cd "$(dirname "$0")/.."

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy=$tmp/copy
mkdir -p "$copy/scripts"
cp scripts/check-includes.sh "$copy/scripts/"
cp -r src tools bench fuzz tests "$copy/"

failures=0
name=""
touched=()

# begin NAME: undoes the last case's changes.
begin() {
    local f
    for f in ${touched[@]+"${touched[@]}"}; do
        if [ -e "$f" ]; then
            cp "$f" "$copy/$f"
        else
            rm -f "$copy/$f"
            rmdir -p --ignore-fail-on-non-empty "$(dirname "$copy/$f")"
        fi
    done
    touched=()
    name=$1
}

# put FILE LINE: appends a line to a file of the copy (made, with its folder, if missing).
put() {
    touched+=("$1")
    mkdir -p "$(dirname "$copy/$1")"
    printf '%s\n' "$2" >> "$copy/$1"
}

# next_line FILE: the number of the line that put appends to a file of the sources.
next_line() {
    echo $(($(wc -l < "$1") + 1))
}

# expect pass | expect fail LINE...: runs the check and judges its verdict.
expect() {
    local want=$1 out status=0 line
    shift
    out=$(bash "$copy/scripts/check-includes.sh" 2>&1) || status=$?
    if [ "$want" = pass ] && [ "$status" -eq 0 ]; then echo "ok: $name"; return; fi
    if [ "$want" = fail ] && [ "$status" -ne 0 ]; then
        for line in "$@"; do
            if grep -qxF -- "$line" <<<"$out"; then echo "ok: $name"; return; fi
        done
    fi
    echo "FAILED: $name (wanted $want${1:+: $1}; exit $status)"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
}

begin "the sources as they stand pass"
expect pass

begin "includes within the rules pass, however spelt"
put src/sim/probe.cpp '#include "cells.h"'
put src/sim/probe.cpp '#include "./cells.h"'
put src/sim/probe.cpp '#include "../sim/cells.h"'
put src/sim/probe.cpp '#include <sim/cells.h>'
put src/sim/probe.cpp '#include "../data/log.h"'
put src/shell/probe.cpp '#include <sim/cells.h>'
put src/shell/probe.cpp '#include "../sim/cells.h"'
put src/display/probe_draw.hpp '#include "platform/kit/image.h"'
put src/display/probe_draw.inc '#include "platform/kit/image.h"'
# A name found in neither the folder nor the include folders is a system header.
put src/display/probe.cpp '#include "cells.h"'
expect pass

begin "an upward include fails"
put src/display/probe.cpp '#include "sim/cells.h"'
expect fail 'src/display/probe.cpp:1: room display includes sim/cells.h (room sim)'

# Every name a C++ compiler takes as a source or as a file to include.
for ext in c cc cp cxx c++ C CPP hh hp hpp hxx h++ H HPP tcc inc ipp tpp; do
    begin "an upward include fails in a .$ext file"
    put "src/display/probe.$ext" '#include "sim/cells.h"'
    expect fail "src/display/probe.$ext:1: room display includes sim/cells.h (room sim)"
done

begin "an upward include through the parent folder fails"
put src/sim/probe.cpp '#include "../shell/game_loop.h"'
expect fail 'src/sim/probe.cpp:1: room sim includes shell/game_loop.h as "../shell/game_loop.h" (room shell)'

begin "an upward include in angle brackets fails"
put src/display/probe.h '#include <sim/cells.h>'
expect fail 'src/display/probe.h:1: room display includes sim/cells.h as <sim/cells.h> (room sim)'

begin "a bare name that an include folder takes upward fails"
put src/sim/CMakeLists.txt 'target_include_directories(kh_sim PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/../shell)'
put src/sim/probe.cpp '#include "game_loop.h"'
expect fail 'src/sim/probe.cpp:1: room sim includes shell/game_loop.h as "game_loop.h" (room shell)'

begin "a header rule holds for the resolved file"
put src/sim/probe.cpp '#include <data/game_file.h>'
expect fail 'src/sim/probe.cpp:1: sim uses only the log of data, not data/game_file.h as <data/game_file.h>'

begin "a header rule holds for a file of another ending"
put src/display/probe.hpp '#include "platform/kit/image.h"'
expect fail 'src/display/probe.hpp:1: a model half of display includes the kit (platform/kit/image.h)'

begin "src/ including a file outside src/ fails"
put src/sim/probe.cpp '#include "../../tests/support/temp_dir.h"'
expect fail 'src/sim/probe.cpp:1: src/ includes only src/, not tests/support/temp_dir.h as "../../tests/support/temp_dir.h"'

begin "a test including a room its program does not link fails"
put tests/sim/probe.cpp '#include <shell/game_loop.h>'
expect fail 'tests/sim/probe.cpp:1: includes shell/game_loop.h as <shell/game_loop.h> but sim_tests, which compiles it, does not link room shell'

begin "a header no program compiles is judged by its folder's programs"
put tests/sim/probe.h '#include <shell/game_loop.h>'
expect fail 'tests/sim/probe.h:1: includes shell/game_loop.h as <shell/game_loop.h> but no target of tests/sim links room shell'

# tests/play holds two programs; only play_operation_tests links shell.
begin "a room is allowed to the program that links it"
put tests/play/commands_test.cpp '#include <shell/pass_state.h>'
expect pass

begin "a room is refused to a program beside it in the same folder"
put tests/play/probe_test.cpp '#include <shell/pass_state.h>'
expect fail 'tests/play/probe_test.cpp:1: includes shell/pass_state.h as <shell/pass_state.h> but play_tests, which compiles it, does not link room shell'

# assetgen links the headless backend; assets_tests, which also compiles names.cpp, does not.
begin "a source that two programs compile is judged by each"
put tools/assetgen/names.cpp '#include "platform/backend/headless/headless.h"'
expect fail "tools/assetgen/names.cpp:$(next_line tools/assetgen/names.cpp): includes platform/backend/headless/headless.h but assets_tests, which compiles it, does not link room platform/backend/headless"

begin "a test source of another ending is judged by the program that compiles it"
put tests/sim/CMakeLists.txt 'target_sources(sim_tests PRIVATE probe_test.cc)'
put tests/sim/probe_test.cc '#include "probe.inc"'
put tests/sim/probe.inc '#include <shell/game_loop.h>'
expect fail 'tests/sim/probe_test.cc:1: includes shell/game_loop.h through tests/sim/probe.inc but sim_tests, which compiles it, does not link room shell'

# A support header is checked through the programs that include it.
begin "a support header's rooms are allowed to a program that links them"
put tests/support/probe.h '#include "shell/game_loop.h"'
put tests/shell/probe_test.cpp '#include "probe.h"'
expect pass

begin "a support header's rooms fail in a program that does not link them"
put tests/support/probe.h '#include "shell/game_loop.h"'
put tests/shell/probe_test.cpp '#include "probe.h"'
put tests/sim/probe_test.cpp '#include "probe.h"'
expect fail 'tests/sim/probe_test.cpp:1: includes shell/game_loop.h through tests/support/probe.h but sim_tests, which compiles it, does not link room shell'

begin "a support header's rooms reach its includers through other headers"
put tests/support/probe_inner.ipp '#include <shell/game_loop.h>'
put tests/support/probe_outer.hpp '#include "probe_inner.ipp"'
put tests/sim/probe_test.cpp '#include <probe_outer.hpp>'
expect fail 'tests/sim/probe_test.cpp:1: includes shell/game_loop.h through tests/support/probe_outer.hpp, tests/support/probe_inner.ipp but sim_tests, which compiles it, does not link room shell'

begin "a support source is judged by the library that compiles it"
put tests/support/probe.h '#include "shell/game_loop.h"'
put tests/support/temp_dir.cpp '#include "probe.h"'
expect fail "tests/support/temp_dir.cpp:$(next_line tests/support/temp_dir.cpp): includes shell/game_loop.h through tests/support/probe.h but kh_testsupport, which compiles it, does not link room shell"

no_room='is in no room; the room table (scripts/check-includes.sh, docs/design.md) must get it'

for folder in newroom platform/newpart platform/backend/newbackend; do
    begin "a source in src/$folder, a folder the room table lacks, fails"
    put "src/$folder/probe.h" '#pragma once'
    expect fail "src/$folder/probe.h: src/$folder $no_room"
done

for includer in src/platform/sys/probe.cpp src/shell/probe.cpp tests/sim/probe_test.cpp; do
    begin "$includer including a file of a folder the room table lacks fails"
    put src/newroom/probe.h '#pragma once'
    put "$includer" '#include <newroom/probe.h>'
    expect fail "$includer:1: includes newroom/probe.h as <newroom/probe.h>, but src/newroom $no_room"
done

begin "a headless tool linking a window library fails"
put tools/daysim/CMakeLists.txt 'pkg_check_modules(KH_PROBE_X11 REQUIRED IMPORTED_TARGET x11)'
put tools/daysim/CMakeLists.txt 'target_link_libraries(daysim PRIVATE PkgConfig::KH_PROBE_X11)'
expect fail 'tools/daysim/CMakeLists.txt: headless tool daysim links PkgConfig::KH_PROBE_X11'

begin "a cycle of units fails, however its includes are spelt"
put src/sim/probe_a.h '#include "sim/probe_b.h"'
put src/sim/probe_b.h '#include "probe_c.h"'
put src/sim/probe_c.h '#include <sim/probe_a.h>'
expect fail \
    'include cycle in src/: sim/probe_a -> sim/probe_b -> sim/probe_c -> sim/probe_a' \
    'include cycle in src/: sim/probe_b -> sim/probe_c -> sim/probe_a -> sim/probe_b' \
    'include cycle in src/: sim/probe_c -> sim/probe_a -> sim/probe_b -> sim/probe_c'

begin "a cycle of units fails, whatever their files end in"
put src/sim/probe_a.hpp '#include "probe_b.hh"'
put src/sim/probe_b.cc '#include "probe_a.hpp"'
put src/sim/probe_b.hh ''
expect fail \
    'include cycle in src/: sim/probe_a -> sim/probe_b -> sim/probe_a' \
    'include cycle in src/: sim/probe_b -> sim/probe_a -> sim/probe_b'

if [ "$failures" -ne 0 ]; then
    echo "check-includes self-test: $failures case(s) failed"
    exit 1
fi
echo "check-includes self-test: every case holds"
