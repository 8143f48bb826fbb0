#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The window on a large lap-time database: the time from starting the
# program to its window's first paint with 1,000,000 records in Time.lda,
# against the same window with an empty Time.lda, and the peak memory of
# the first against the file's size.  Both quit right after their first
# paint (LAPFORGE_QUIT_AFTER_FIRST_PAINT); offscreen unless QT_QPA_PLATFORM
# names a display.
#
#   benchmarks/laptimes_window.sh [RECORDS] [RUNS]   (defaults 1000000 and 9)
#
# Targets: within 3 times the empty database, peak memory under 3 times the
# file's size.
set -eu
cd "$(dirname "$0")/.."
records=${1:-1000000}
runs=${2:-9}
bin=build/bin
[ -x "$bin/lapforge" ] || { echo "build first: make build" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (make bench installs it)" >&2; exit 2; }
make --no-print-directory demo >/dev/null
demo=$(pwd)/build/demo

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-window.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export LAPFORGE_QUIT_AFTER_FIRST_PAINT=1 LAPFORGE_DOSBOX=off

# Two application folders made from the demo's, each with its own copy of
# the settings store: one with an empty database, one with $records records.
for name in empty large; do
    mkdir -p "$work/$name"
    cp -R "$demo/app" "$work/$name/app"
    cp "$demo/settings.ini" "$work/$name/settings.ini"
done
: >"$work/empty/app/Time.lda"
awk -v n="$records" 'BEGIN {
    split("Imola Monaco Spa-Francorchamps Silverstone Hockenheim Monza Interlagos Suzuka", track, " ")
    split("Ferrari Williams Benetton McLaren Jordan Ligier Tyrrell Minardi", team, " ")
    for (i = 0; i < n; i++) {
        printf "%d:%02d.%03d;19%02d-%02d-%02d;%s;Driver %d;%s;%s\r\n", 1 + i % 2, i % 60, i % 1000,
            90 + i % 10, 1 + i % 12, 1 + i % 28, (i % 2) ? "Race" : "Qual", i, team[1 + i % 8], track[1 + i % 8]
    }
}' >"$work/large/app/Time.lda"
bytes=$(wc -c <"$work/large/app/Time.lda")

# Runs the window of folder $1 once; prints wall milliseconds and peak KB.
run_once() {
    start=$(date +%s%N)
    kb=$(LAPFORGE_APP_FOLDER="$work/$1/app" LAPFORGE_SETTINGS="$work/$1/settings.ini" \
        /usr/bin/time -f %M "$bin/lapforge" "$demo/Demo.lfs" 2>&1 >/dev/null | tail -n 1)
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $kb"
}

# Median wall time and the largest peak memory of $runs runs, the two
# windows taking turns so that a drift of the machine's speed hits both.
run_once empty >/dev/null
run_once large >/dev/null
i=0
while [ "$i" -lt "$runs" ]; do
    echo "empty $(run_once empty)"
    echo "large $(run_once large)"
    i=$((i + 1))
done >"$work/runs"

median() {
    awk -v w="$1" '$1 == w { print $2 }' "$work/runs" | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}
peak() { awk -v w="$1" '$1 == w && $3 > m { m = $3 } END { print m }' "$work/runs"; }
empty_ms=$(median empty)
large_ms=$(median large)
large_kb=$(peak large)
echo "window, empty Time.lda:         ${empty_ms} ms to first paint (median of $runs), peak $(peak empty) KB"
echo "window, $records records: ${large_ms} ms to first paint (median of $runs), peak ${large_kb} KB"
awk -v l="$large_ms" -v e="$empty_ms" -v k="$large_kb" -v b="$bytes" 'BEGIN {
    printf "ratio:                          %.2fx (target under 3x)\n", l / (e > 0 ? e : 1)
    printf "peak memory / file size:        %.2fx of %d bytes (target under 3x)\n", k * 1024 / b, b
}'
