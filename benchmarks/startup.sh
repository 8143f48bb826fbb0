#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up benchmark: the time from starting the program to its window's
# first paint, against a bare Qt window started the same way.  Both quit
# right after their first paint (LAPFORGE_QUIT_AFTER_FIRST_PAINT).  Runs
# offscreen unless a display is given with QT_QPA_PLATFORM.
#
#   benchmarks/startup.sh [RUNS]      (after make build; default 15 runs)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-15}
bin=build/bin
[ -x "$bin/lapforge" ] && [ -x "$bin/bench_bare_window" ] || { echo "build first: make build" >&2; exit 1; }
make --no-print-directory demo >/dev/null
demo=$(pwd)/build/demo
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LAPFORGE_QUIT_AFTER_FIRST_PAINT=1
export LAPFORGE_SETTINGS=$demo/settings.ini LAPFORGE_APP_FOLDER=$demo/app

# The median wall time in milliseconds of $runs starts of the command.
median_ms() {
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(( (end - start) / 1000000 ))
        i=$((i + 1))
    done | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

"$bin/bench_bare_window" >/dev/null 2>&1 || true  # warm the caches
bare=$(median_ms "$bin/bench_bare_window")
program=$(median_ms "$bin/lapforge" "$demo/Demo.lfs")
echo "bare Qt window:          ${bare} ms to first paint (median of $runs)"
echo "GP2 Lapforge with demo:  ${program} ms to first paint (median of $runs)"
awk -v p="$program" -v b="$bare" 'BEGIN { if (b > 0) printf "ratio:                   %.2f\n", p / b }'
