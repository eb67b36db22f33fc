#!/usr/bin/env bash
# Checks the rooms of docs/design.md ("The include check" there lists these
# rules; change both together), so that every room uses only rooms below it.
# Every include, quoted or in angle brackets, is first resolved to the file the
# compiler would open: a quoted one in the including file's folder, then (as an
# angle one) in the include folders that CMake gives the targets of the file's
# folder. Includes that resolve to no file of the repository are the system's.
# Then:
#   1. the includes of src/, room by room and, where the rules name headers,
#      header by header; a folder of src/ that is in no room may hold no
#      source, and no file anywhere may include one of its files;
#   2. the includes of tools/, bench/, fuzz/ and tests/, with those that their
#      headers outside src/ take in: every target that compiles a file must
#      link the rooms it uses (a header no target compiles: one target of its
#      folder; a header of tests/support/: the programs that include it);
#   3. the CMake links: no room's library links a room above it, only the
#      game and the programs that show or make media link the kit's media
#      parts and the backends, and the headless tools link no window (SDL,
#      X11), font, sound or movie library.
set -euo pipefail
cd "$(dirname "$0")/.."

# The names that a C++ compiler takes as a source or as a file to include; the
# check reads every file so named, and its units strip any of them.
cxx_names='c cc cp cpp cxx c++ C CPP h hh hp hpp hxx h++ H HPP tcc inc ipp tpp'
grep_names=()
for e in $cxx_names; do grep_names+=("--include=*.$e"); done
# As a regular expression of awk: "[.](c|cc|...|c[+][+]|...)$".
cxx_re="[.]($(sed 's/+/[+]/g; s/ /|/g' <<<"$cxx_names"))\$"

# normal(p): a path without "." and ".." parts; "" if it climbs out of the repository.
awk_normal='
    function normal(p,   a, n, i, k, part, out) {
        n = split(p, a, "/"); k = 0
        for (i = 1; i <= n; i++) {
            if (a[i] == "" || a[i] == ".") continue
            if (a[i] == "..") { if (k == 0) return ""; k--; continue }
            part[++k] = a[i]
        }
        out = part[1]
        for (i = 2; i <= k; i++) out = out "/" part[i]
        return out
    }'

# --- the CMake targets: "def TARGET FOLDER", "link TARGET LIB", "src TARGET FILE"
# (the files of the repository it compiles), "pkg NAME MODULES...", "inc TARGET
# SCOPE FOLDER" (include folders in the repository)
cmake_facts() {
    find src tools bench fuzz tests -name CMakeLists.txt | sort | xargs awk -v files="$work/files" "$awk_normal"'
        BEGIN { while ((getline line < files) > 0) exists[line] = 1 }
        # The values of one word as CMake gives them: a path of the repository
        # begins with "@" ("@tests/sim/x.cpp"), a variable set in this file
        # gives its list; appended to w from w[m + 1], returns the new m.
        function expand(tok, dir, w, m,   v, i) {
            gsub(/"/, "", tok)
            if (tok ~ /^\$\{[A-Za-z0-9_]+\}$/) {
                v = substr(tok, 3, length(tok) - 3)
                if (v in nvals) { for (i = 1; i <= nvals[v]; i++) w[++m] = vals[v, i]; return m }
            }
            sub(/^\$\{(PROJECT|CMAKE)_SOURCE_DIR\}/, "@", tok)
            sub(/^\$\{CMAKE_CURRENT_(SOURCE|LIST)_DIR\}/, "@" dir, tok)
            if (tok ~ /^@/) tok = "@" normal(substr(tok, 2))
            w[++m] = tok
            return m
        }
        # The file of the repository a word names, "" if none.
        function pathOf(word, dir,   p) {
            if (word ~ /^@/) p = normal(substr(word, 2))
            else if (word ~ /^[$\/]/) return ""
            else p = normal(dir "/" word)
            return (p in exists) ? p : ""
        }
        function setVar(v, w, from, to,   i) {
            nvals[v] = 0
            for (i = from; i <= to; i++) vals[v, ++nvals[v]] = w[i]
        }
        function addVal(v, x) { if (!(v in nvals)) nvals[v] = 0; vals[v, ++nvals[v]] = x }
        function removeVal(v, x,   i, k) {
            k = 0
            for (i = 1; i <= nvals[v]; i++) if (vals[v, i] != x) vals[v, ++k] = vals[v, i]
            nvals[v] = k
        }
        # file(GLOB): the files of the repository that a pattern matches.
        function glob(v, pattern, dir,   re, i, c, f) {
            if (pattern ~ /^@/) pattern = substr(pattern, 2)
            else if (pattern ~ /^[$\/]/) return
            else pattern = dir "/" pattern
            re = "^"
            for (i = 1; i <= length(pattern); i++) {
                c = substr(pattern, i, 1)
                if (c == "*") re = re "[^/]*"
                else if (c == "?") re = re "[^/]"
                else if (c ~ /[A-Za-z0-9_\/-]/) re = re c
                else re = re "[" c "]"
            }
            for (f in exists) if (f ~ (re "$")) addVal(v, "@" f)
        }
        function flush(   n, t, w, m, i, cmd, name, mode, dir, scope, d, p) {
            gsub(/[()]/, " ", stmt)
            n = split(stmt, t, /[ \t]+/)
            dir = FILENAME; sub(/\/CMakeLists\.txt$/, "", dir)
            stmt = ""
            m = 0
            for (i = 1; i <= n; i++) if (t[i] != "") m = expand(t[i], dir, w, m)
            cmd = w[1]; name = w[2]
            if (name ~ /^\$/) return
            if (cmd == "set") { setVar(name, w, 3, m); return }
            if (cmd == "list") {
                if (name != "APPEND" && name != "REMOVE_ITEM") return
                if (!(w[3] in nvals)) nvals[w[3]] = 0
                for (i = 4; i <= m; i++) { if (name == "APPEND") addVal(w[3], w[i]); else removeVal(w[3], w[i]) }
                return
            }
            if (cmd == "file") {
                if (name != "GLOB") return
                nvals[w[3]] = 0
                for (i = 4; i <= m; i++) {
                    if (w[i] == "LIST_DIRECTORIES") { i++; continue }
                    if (w[i] != "CONFIGURE_DEPENDS") glob(w[3], w[i], dir)
                }
                return
            }
            if (cmd == "pkg_check_modules") {
                line = "pkg " name
                for (i = 3; i <= m; i++) if (w[i] !~ /^(REQUIRED|QUIET|IMPORTED_TARGET)$/) line = line " " w[i]
                print line
                return
            }
            if (cmd == "target_include_directories") {
                scope = "PRIVATE"
                for (i = 3; i <= m; i++) {
                    if (w[i] ~ /^(SYSTEM|BEFORE|AFTER)$/) continue
                    if (w[i] ~ /^(PRIVATE|PUBLIC|INTERFACE)$/) { scope = w[i]; continue }
                    # Folders of the repository only; ".." is resolved later.
                    d = w[i]
                    if (d ~ /^@/) d = substr(d, 2)
                    else if (d !~ /^[$\/]/) d = dir "/" d
                    if (d !~ /[$]/ && d !~ /^\//) print "inc " name " " scope " " d
                }
                return
            }
            if (cmd == "target_sources") {
                for (i = 3; i <= m; i++) if ((p = pathOf(w[i], dir)) != "") print "src " name " " p
                return
            }
            if (cmd != "target_link_libraries") print "def " name " " dir
            if (cmd == "kh_add_test") print "link " name " kh_testsupport"
            mode = (cmd == "target_link_libraries") ? "libs" : "sources"
            for (i = 3; i <= m; i++) {
                if (w[i] == "LIBS") { mode = "libs"; continue }
                if (w[i] ~ /^(LABELS|GROUPS)$/) { mode = "other"; continue }
                if (w[i] ~ /^(PRIVATE|PUBLIC|INTERFACE|STATIC|SHARED|OBJECT)$/) continue
                if (mode == "libs" && cmd != "add_library" && cmd != "add_executable") print "link " name " " w[i]
                if (mode == "sources" && (p = pathOf(w[i], dir)) != "") print "src " name " " p
            }
        }
        FNR == 1 { split("", nvals); split("", vals) }
        { sub(/#.*/, "") }
        stmt == "" && $0 ~ /^[ \t]*(add_library|add_executable|kh_add_test|kh_add_fuzzer|target_link_libraries|target_include_directories|target_sources|pkg_check_modules|set|list|file)[ \t]*\(/ {
            stmt = $0; depth = gsub(/\(/, "(", $0) - gsub(/\)/, ")", $0)
            if (depth <= 0) flush()
            next
        }
        stmt != "" {
            stmt = stmt " " $0; depth += gsub(/\(/, "(", $0) - gsub(/\)/, ")", $0)
            if (depth <= 0) flush()
        }'
}

# --- every include resolved to a file of the repository: "FILE LINE RESOLVED WRITTEN",
# WRITTEN as the source spells it ("sim/cells.h", "../sim/cells.h", <sim/cells.h>).
includes() {
    grep -rn "${grep_names[@]}" '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src tools bench fuzz tests |
    awk -v facts="$work/facts" -v files="$work/files" "$awk_normal"'
        function folderOf(p) { return sub(/\/[^\/]*$/, "", p) ? p : "" }
        # The include folders of a target folder, in order: those of its own
        # targets, then the public ones of every library they link, directly or
        # through others.
        function addPath(f, d) {
            d = normal(d)
            if (d == "" || (f, d) in hasPath) return
            hasPath[f, d] = 1; paths[f, ++npaths[f]] = d
        }
        function addOwn(f, t,   i) { for (i = 1; i <= ninc[t]; i++) if (incScope[t, i] != "INTERFACE") addPath(f, inc[t, i]) }
        function addLinked(f, t,   i) {
            if ((f, t) in linked) return
            linked[f, t] = 1
            for (i = 1; i <= ninc[t]; i++) if (incScope[t, i] != "PRIVATE") addPath(f, inc[t, i])
            for (i = 1; i <= nlinks[t]; i++) addLinked(f, links[t, i])
        }
        # The nearest folder (the folder of the file or a parent) that defines targets.
        function targetFolder(file,   d) {
            for (d = folderOf(file); d != ""; d = folderOf(d)) if (d in ntargets) return d
            return ""
        }
        # As the compiler looks: a quoted name first beside the file, then every
        # name through the include folders.
        function resolve(file, name, quoted,   f, i, p) {
            if (name ~ /^\//) return ""
            if (quoted) { p = normal(folderOf(file) "/" name); if (p in exists) return p }
            f = targetFolder(file)
            for (i = 1; i <= npaths[f]; i++) { p = normal(paths[f, i] "/" name); if (p in exists) return p }
            return ""
        }
        BEGIN {
            while ((getline line < files) > 0) exists[line] = 1
            while ((getline line < facts) > 0) {
                split(line, a, " ")
                if (a[1] == "def") targets[a[3], ++ntargets[a[3]]] = a[2]
                if (a[1] == "link") links[a[2], ++nlinks[a[2]]] = a[3]
                if (a[1] == "inc") { inc[a[2], ++ninc[a[2]]] = a[4]; incScope[a[2], ninc[a[2]]] = a[3] }
            }
            for (f in ntargets) {
                for (j = 1; j <= ntargets[f]; j++) addOwn(f, targets[f, j])
                for (j = 1; j <= ntargets[f]; j++) addLinked(f, targets[f, j])
            }
            # A file in no target folder (shared fixtures of fuzz/) sees src/, as every target does.
            addPath("", "src")
        }
        # grep gives "FILE:LINE:TEXT".
        {
            file = $0; sub(/:.*/, "", file)
            line = substr($0, length(file) + 2); sub(/:.*/, "", line)
            text = substr($0, length(file) + length(line) + 3)
            if (!match(text, /[<"][^<>"]*[>"]/)) next
            written = substr(text, RSTART, RLENGTH)
            quoted = substr(written, 1, 1) == "\""
            if (substr(written, RLENGTH, 1) != (quoted ? "\"" : ">")) next
            p = resolve(file, substr(written, 2, RLENGTH - 2), quoted)
            if (p != "") print file, line, p, written
        }'
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find src tools bench fuzz tests -type f > "$work/files"
cmake_facts > "$work/facts"
includes > "$work/includes"

rooms=0
awk -v facts="$work/facts" -v files="$work/files" -v cxx="$cxx_re" '
    # The folder that would be the room of a file under src/ ("sim",
    # "platform/kit", "platform/backend/sdl"), and its room if the table has it.
    function roomFolder(p,   a, n) {
        n = split(p, a, "/")
        if (a[1] == "platform" && a[2] == "backend" && n > 3) return "platform/backend/" a[3]
        if (a[1] == "platform" && a[2] != "backend" && n > 2) return "platform/" a[2]
        if (a[1] != "platform" && n > 1) return a[1]
        return sub(/\/[^\/]*$/, "", p) ? p : ""
    }
    function room(p,   f) { f = roomFolder(p); return (f in below) ? f : "" }
    function noRoom(p) { return "src/" roomFolder(p) " is in no room; the room table (scripts/check-includes.sh, docs/design.md) must get it" }
    function base(p) { sub(/.*\//, "", p); sub(cxx, "", p); return p }
    # The render halves of display, its sprites, fonts and kit sounds: the only display files that use the kit.
    function displayRender(p,   b) { b = base(p); return b ~ /_draw$/ || b ~ /^(sprites|display_fonts|kit_sound_sink|sound_loading)$/ }
    function libRoom(l) {
        if (l == "kh_sys") return "platform/sys"
        if (l ~ /^kh_kit/) return "platform/kit"
        if (l ~ /^kh_backend_/) { sub(/^kh_backend_/, "", l); return "platform/backend/" l }
        if (!sub(/^kh_/, "", l) || l ~ /^platform/) return ""
        return (l in below) ? l : ""
    }
    function fail(msg) { print msg; status = 1 }
    function reach(t, top,   i, n, l) {
        if ((top SUBSEP t) in seen) return
        seen[top, t] = 1
        n = nlinks[t]
        for (i = 1; i <= n; i++) { l = links[t, i]; closure[top, l] = 1; reach(l, top) }
    }
    BEGIN {
        # Rooms each room may include besides itself.
        below["platform/sys"] = ""
        below["platform/kit"] = "platform/sys"
        below["platform/backend/sdl"] = "platform/kit platform/sys"
        below["platform/backend/headless"] = "platform/kit platform/sys"
        below["archive"] = "platform/sys"
        below["tables"] = "platform/sys"
        below["data"] = "tables archive platform/kit platform/sys"
        below["display"] = "data tables archive platform/kit platform/sys"
        below["sim"] = "display data tables platform/sys"
        below["play"] = "sim display data tables archive platform/kit platform/sys"
        below["stationkit"] = "sim display data tables platform/sys"
        below["input"] = "play tables platform/kit platform/sys"
        below["shell"] = "input play sim display data tables archive platform/kit platform/backend/sdl platform/backend/headless platform/sys"
        for (r in below) { n = split(r " " below[r], a, " "); for (i = 1; i <= n; i++) allowed[r, a[i]] = 1 }
        # Libraries that carry media or a backend, and the programs that may link them.
        mediaLib["kh_kit_text"] = mediaLib["kh_kit_sound"] = mediaLib["kh_kit_movie"] = 1
        mediaLib["kh_backend_sdl"] = mediaLib["kh_backend_headless"] = mediaLib["kh_media_writers"] = 1
        headless["tdfile"] = headless["demodata"] = headless["daysim"] = headless["archpack"] = headless["playscript"] = 1

        while ((getline line < facts) > 0) {
            n = split(line, f, " ")
            if (f[1] == "def") { folder[f[2]] = f[3]; targets[f[3]] = targets[f[3]] " " f[2] }
            if (f[1] == "link") { links[f[2], ++nlinks[f[2]]] = f[3] }
            if (f[1] == "src") builtBy[f[3]] = builtBy[f[3]] " " f[2]
            if (f[1] == "pkg") for (i = 3; i <= n; i++) if (f[i] ~ /^(sdl2|x11|freetype2|fontconfig|vorbis|vorbisfile|vorbisenc|ogg|libav|libsw)/) mediaLib["PkgConfig::" f[2]] = 1
        }
        for (t in folder) reach(t, t)

        # Every folder of src/ with sources is a room of the table; one file
        # names a folder that is not.
        while ((getline line < files) > 0) {
            if (line !~ /^src\// || line !~ cxx) continue
            inner = substr(line, 5)
            if (room(inner) == "" && !(roomFolder(inner) in told)) { told[roomFolder(inner)] = 1; fail(line ": " noRoom(inner)) }
        }

        # 3. Links.
        for (t in folder) {
            dir = folder[t]
            for (i = 1; i <= nlinks[t]; i++) {
                l = links[t, i]
                if (dir ~ /^src\//) {
                    from = room(substr(dir, 5) "/CMakeLists.txt"); to = libRoom(l)
                    if (from != "" && to != "" && !((from, to) in allowed))
                        fail(dir "/CMakeLists.txt: " t " (room " from ") links " l " (room " to ")")
                    if (from !~ /^platform/ && t != "Re2022" && (l in mediaLib))
                        fail(dir "/CMakeLists.txt: " t " links " l ": the media parts and backends are for the programs")
                }
            }
            if (t in headless)
                for (k in closure) {
                    split(k, p, SUBSEP)
                    if (p[1] == t && ((p[2] in mediaLib) || p[2] == "kh_shell"))
                        fail(dir "/CMakeLists.txt: headless tool " t " links " p[2])
                }
        }
        # What each target links, as rooms (its own room among them), and what
        # the targets of each folder outside src/ link between them.
        for (k in closure) { split(k, p, SUBSEP); r = libRoom(p[2]); if (r != "") linksRoom[p[1], r] = 1 }
        for (t in folder) { r = libRoom(t); if (r != "") linksRoom[t, r] = 1 }
        for (k in linksRoom) { split(k, p, SUBSEP); if (folder[p[1]] !~ /^src\//) folderLinks[folder[p[1]], p[2]] = 1 }
    }

    # 2. Includes outside src/. A file answers for the rooms it includes and
    # for those that the headers outside src/ it includes take in, however deep.
    function outside(file,   i, target) {
        for (i = 1; i <= nincl[file]; i++) {
            target = inclTarget[file, i]
            if (target ~ /^src\//) { uses(file, inclLine[file, i], target, inclWritten[file, i], ""); continue }
            stamp++
            through(file, inclLine[file, i], target, target)
        }
    }
    function through(file, line, header, chain,   i, target) {
        if (mark[header] == stamp) return
        mark[header] = stamp
        for (i = 1; i <= nincl[header]; i++) {
            target = inclTarget[header, i]
            if (target ~ /^src\//) uses(file, line, target, "", chain)
            else through(file, line, target, chain ", " target)
        }
    }
    # Every target that compiles the file must link the room of target. A file
    # that none compiles (a header) is judged by the nearest folder with
    # targets, one of which must link it; one of tests/support/ serves many
    # programs and is judged through the files that include it.
    function uses(file, line, target, written, chain,   to, shown, where, dir, n, i, by) {
        to = room(substr(target, 5))
        shown = substr(target, 5)
        if (written != "" && written != "\"" shown "\"") shown = shown " as " written
        if (chain != "") shown = shown " through " chain
        where = file ":" line ": "
        if (to == "") { fail(where "includes " shown ", but " noRoom(substr(target, 5))); return }
        if (file in builtBy) {
            n = split(builtBy[file], by, " ")
            for (i = 1; i <= n; i++)
                if (!((by[i], to) in linksRoom)) fail(where "includes " shown " but " by[i] ", which compiles it, does not link room " to)
            return
        }
        if (file ~ /^tests\/support\//) return
        for (dir = file; sub(/\/[^\/]*$/, "", dir) && !(dir in targets); ) {}
        if (dir in targets && !((dir, to) in folderLinks)) fail(where "includes " shown " but no target of " dir " links room " to)
    }

    # 1. Includes in src/, at once; those outside src/ are kept for the end.
    # Each line: the including file, its line, the file included (resolved) and
    # the include as written; messages name the written form where it differs.
    $1 !~ /^src\// { n = ++nincl[$1]; inclLine[$1, n] = $2; inclTarget[$1, n] = $3; inclWritten[$1, n] = $4; next }
    {
        file = $1; line = $2; target = $3; written = $4
        where = file ":" line ": "
        if (target !~ /^src\//) { fail(where "src/ includes only src/, not " target " as " written); next }
        target = substr(target, 5)
        path = substr(file, 5); from = room(path)
        # A file in no room is told once, by its folder.
        if (from == "") next
        to = room(target)
        shown = (written == "\"" target "\"") ? target : target " as " written
        if (to == "") { fail(where "includes " shown ", but " noRoom(target)); next }
        if (!((from, to) in allowed)) { fail(where "room " from " includes " shown " (room " to ")"); next }
        if (from == "data" && to == "platform/kit" && target !~ /^platform\/kit\/(image|files)\.h$/)
            fail(where "data uses only the kit\047s images and file search, not " shown)
        if (from == "display" && to == "platform/kit" && !displayRender(path))
            fail(where "a model half of display includes the kit (" shown ")")
        else if (from == "display" && to == "platform/kit" && target !~ /^platform\/kit\/(image|text_draw|sound)\.h$/)
            fail(where "display draws and sounds through the kit but opens no window: " shown)
        if (from == "sim" && to == "data" && target != "data/log.h")
            fail(where "sim uses only the log of data, not " shown)
        if (from == "play" && to == "platform/kit" && target != "platform/kit/key_codes.h")
            fail(where "play names the kit\047s keys but reads no device: " shown)
        if (from == "input" && to == "platform/kit" && target != "platform/kit/input.h")
            fail(where "input reads the kit\047s input only, not " shown)
        if (from != "display" && from != "shell" && to == "display" && displayRender(target))
            fail(where "room " from " includes display\047s drawing " shown)
    }
    END {
        for (file in nincl) outside(file)
        if (status == 0) print "includes: every room uses only rooms below it; links and headless tools hold"
        exit status
    }' "$work/includes" || rooms=$?

# 4. Inside src/, no file includes its way back to itself: a header and its
# source are one unit, and no unit includes a unit that (directly or through
# others) includes it. Files that need each other share a third file instead.
cycles=0
awk -v cxx="$cxx_re" '
    function unit(p) { sub(/^src\//, "", p); sub(cxx, "", p); return p }
    function visit(u,   i, k, v, cycle) {
        state[u] = 1; stack[++depth] = u
        for (i = 1; i <= nout[u]; i++) {
            v = out[u, i]
            if (state[v] == 0) { visit(v); continue }
            if (state[v] != 1) continue
            for (k = depth; stack[k] != v; k--) {}
            cycle = v
            for (k++; k <= depth; k++) cycle = cycle " -> " stack[k]
            print "include cycle in src/: " cycle " -> " v; status = 1
        }
        depth--; state[u] = 2
    }
    $1 ~ /^src\// && $3 ~ /^src\// {
        from = unit($1); to = unit($3)
        if (from == to || (from SUBSEP to) in edge) next
        edge[from, to] = 1; out[from, ++nout[from]] = to; units[from] = units[to] = 1
    }
    END {
        for (u in units) if (state[u] == 0) visit(u)
        if (status == 0) print "includes: no unit of src/ includes itself back"
        exit status
    }' "$work/includes" || cycles=$?
exit $(( rooms || cycles ))
