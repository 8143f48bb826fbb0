#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed of the commands that read and write a whole season, on a season of
# about 1 MB, against `cat` and `cp` of the same file.  Run by `make bench`.
#
#   benchmarks/season.sh [LAPFORGE_CLI] [KB]
#
# The season is the template of `season new` with every section padded by
# comment lines to about KB kilobytes (default 1024).  Printed: the best wall
# time of several runs of `cat SEASON >/dev/null` against `season show`, and
# of `cp SEASON COPY` against `import COPY --all` from a made-up GP2 folder
# (each import into a fresh copy), with their ratios.  A season is read once
# and written once per command, so both stay within 10 times the reference.
set -eu

cli=${1:-build/bin/lapforge-cli}
kb=${2:-1024}
runs=${BENCH_RUNS:-7}

[ -x "$cli" ] || { echo "bench: no $cli (make build first)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/app"
export LAPFORGE_REGISTRY="$work/registry"
export LAPFORGE_DOSBOX=off

now() { date +%s%N; }

# Best wall time in microseconds of `"$@" >/dev/null` over $runs runs; with
# PREPARE set, `sh -c "$PREPARE"` runs untimed before each run.
best_us() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        if [ -n "${PREPARE:-}" ]; then sh -c "$PREPARE"; fi
        t0=$(now)
        "$@" >/dev/null
        t1=$(now)
        t=$(( (t1 - t0) / 1000 ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.1f", a / b }'; }

season="$work/season.lfs"
"$cli" --app-folder "$work/app" season new "$season"
# Each section padded with comment lines up to about $kb KB in all.
lines=$(( kb * 1024 / 18 / 64 ))
awk -v n="$lines" '{ print } /^\[/ { for (i = 0; i < n; i++) printf "; padding line %06d ..................................\r\n", i }' \
    "$season" >"$work/padded.lfs"
mv "$work/padded.lfs" "$season"
bytes=$(wc -c <"$season")
"$cli" demo "$work/demo" >/dev/null
gp2="$work/demo/GP2"

cat "$season" >/dev/null  # into the page cache
printf '%-24s %10s %10s %6s\n' "season of $bytes bytes" "ref us" "cmd us" ratio

ref=$(best_us cat "$season")
cmd=$(best_us "$cli" --app-folder "$work/app" season show "$season")
printf '%-24s %10s %10s %6s\n' "show vs cat" "$ref" "$cmd" "$(ratio "$cmd" "$ref")"

copy="$work/copy.lfs"
PREPARE="rm -f '$copy'"
ref=$(best_us cp "$season" "$copy")
PREPARE="cp '$season' '$copy'"
cmd=$(best_us "$cli" --app-folder "$work/app" --gp2 "$gp2" import "$copy" --all)
printf '%-24s %10s %10s %6s\n' "import --all vs cp" "$ref" "$cmd" "$(ratio "$cmd" "$ref")"
echo "target: both ratios at most 10"
