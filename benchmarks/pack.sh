#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Packing and unpacking the demo season against `zip` and `unzip` of the same
# files.  Run by `make bench`.
#
#   benchmarks/pack.sh [LAPFORGE_CLI]
#
# The demo season (as `make demo` makes it: a random season of the sample
# tracks) is packed with `pack` and unpacked with `unpack --into` a fresh
# folder each run; the references are `zip -r` of the season file and its
# track files and `unzip` of that archive into a fresh folder.  Printed: the
# best wall time of several runs of each and the ratios (target: 3 or less).
# Without zip or unzip the comparison is skipped.
set -eu

cli=${1:-build/bin/lapforge-cli}
runs=${BENCH_RUNS:-7}

[ -x "$cli" ] || { echo "bench: no $cli (make build first)" >&2; exit 2; }
if ! command -v zip >/dev/null 2>&1 || ! command -v unzip >/dev/null 2>&1; then
    echo "pack: skipped (zip and unzip are needed for the reference; make deps installs them)"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/app"
export LAPFORGE_REGISTRY="$work/registry"
export LAPFORGE_DOSBOX=off
cli() { "$cli" --app-folder "$work/app" "$@"; }

cli demo --store "$work/demo" >/dev/null
cli --gp2 "$work/demo/GP2" detect --store >/dev/null
cli season new "$work/Demo.lfs" >/dev/null
cli --gp2 "$work/demo/GP2" random "$work/Demo.lfs" "$work/demo/Tracks" >/dev/null 2>&1

# The same files for zip: the season and the track files it names.
mkdir -p "$work/plain/tracks"
cp "$work/Demo.lfs" "$work/plain/"
grep -a '^TPath=' "$work/Demo.lfs" | sed 's/^TPath=//; s/\r$//' | sort -u | while read -r track; do
    cp "$track" "$work/plain/tracks/"
done

now() { date +%s%N; }

# Best wall time in microseconds of `"$@"` (its output dropped; a failure ends
# the script with its messages) over $runs runs;
# `sh -c "$PREPARE"` runs untimed before each run.
best_us() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        sh -c "$PREPARE"
        t0=$(now)
        "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
        t1=$(now)
        t=$(( (t1 - t0) / 1000 ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

PREPARE="rm -f '$work/Demo.lfpack'"
pack_us=$(best_us "$cli" --app-folder "$work/app" pack "$work/Demo.lfs" "$work/Demo.lfpack")
PREPARE="rm -f '$work/plain.zip'"
zip_us=$(best_us sh -c "cd '$work/plain' && zip -q -r '$work/plain.zip' Demo.lfs tracks")
# The last runs left the pack and the zip archive for the unpacking.
PREPARE="rm -rf '$work/into'"
unpack_us=$(best_us "$cli" --app-folder "$work/app" unpack "$work/Demo.lfpack" --into "$work/into")
unzip_us=$(best_us unzip -q "$work/plain.zip" -d "$work/into")

ms() { echo "$(($1 / 1000)).$(printf %03d $(($1 % 1000))) ms"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "files: $(ls "$work/plain/tracks" | wc -l) tracks and the season, $(du -sb "$work/plain" | cut -f1) bytes"
echo "pack:   $(ms "$pack_us")   zip -r: $(ms "$zip_us")   ratio $(ratio "$pack_us" "$zip_us") (target: 3 or less)"
echo "unpack: $(ms "$unpack_us")   unzip:  $(ms "$unzip_us")   ratio $(ratio "$unpack_us" "$unzip_us") (target: 3 or less)"
