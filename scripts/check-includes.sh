#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a room above its own.
# Each room may include itself and the rooms listed for it here.
set -euo pipefail
cd "$(dirname "$0")/.."

allowed() {
    case "$1" in
        platform/sys)      echo "platform/sys" ;;
        platform/kit)      echo "platform/kit platform/sys" ;;
        platform/backend)  echo "platform/backend platform/kit platform/sys" ;;
        archive)           echo "archive platform/sys" ;;
        tables)            echo "tables platform/sys" ;;
        data)              echo "data tables archive platform/kit platform/sys" ;;
        display)           echo "display data tables archive platform/kit platform/sys" ;;
        sim)               echo "sim display data tables platform/sys" ;;
        play)              echo "play sim display data tables archive platform/sys" ;;
        stationkit)        echo "stationkit sim display data tables platform/sys" ;;
        shell)             echo "shell play sim display data tables archive platform/kit platform/backend platform/sys" ;;
        *)                 echo "" ;;
    esac
}

room_of() {
    case "$1" in
        platform/*) local rest=${1#platform/}; echo "platform/${rest%%/*}" ;;
        *) echo "${1%%/*}" ;;
    esac
}

status=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    target=$(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' <<<"${rest#*:}")
    [ -n "$target" ] || continue
    case "$target" in */*) ;; *) continue ;; esac
    from=$(room_of "${file#src/}")
    to=$(room_of "$target")
    ok=0
    for r in $(allowed "$from"); do [ "$r" = "$to" ] && ok=1; done
    if [ "$ok" -eq 0 ]; then
        echo "$file:$line: room $from includes $target (room $to)"
        status=1
    fi
done < <(grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' src)

[ "$status" -eq 0 ] && echo "includes: every room uses only rooms below it"
exit "$status"
