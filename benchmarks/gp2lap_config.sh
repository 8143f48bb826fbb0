#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# A damaged gp2lap.cfg (one value of 10 MB) is refused at once, in flat
# memory: `import --names` and `export --gp2lap` against the same commands
# with GP2Lap's ordinary gp2lap.cfg, and against `cat` of the damaged file.
#
#   benchmarks/gp2lap_config.sh [LAPFORGE_CLI]
#
# Prints the best wall time of several runs and the peak memory
# (/usr/bin/time -f %M) of each command with either file, and the ratios.
# Targets: with the damaged file each command takes at most 2 times its time
# with the ordinary one and at most 1.2 times its peak memory (it never
# reads the 10 MB).
set -eu

cli=${1:-build/bin/lapforge-cli}
runs=${BENCH_RUNS:-5}

[ -x "$cli" ] || { echo "bench: no $cli (make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (make bench installs it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
export LAPFORGE_REGISTRY="$work/registry" LAPFORGE_DOSBOX=off

"$cli" demo "$work/demo" > /dev/null
gp2="$work/demo/GP2"
printf 'MZ gp2lap stand-in' > "$gp2/gp2lap.exe"
"$cli" season new "$work/s.lfs" > /dev/null

ordinary() {
    printf '[Track Files]\r\n' > "$gp2/gp2lap.cfg"
    n=1
    while [ "$n" -le 16 ]; do
        printf 'f1ct%02d = "circuits\\f1ct%02d.dat"\r\n' "$n" "$n" >> "$gp2/gp2lap.cfg"
        n=$((n + 1))
    done
    printf 'CatchTrackInfos = 1\r\n' >> "$gp2/gp2lap.cfg"
}
damaged() {
    { printf '[Track Files]\r\nf1ct01 = "'; head -c 10485760 /dev/zero | tr '\0' 'x'; printf '"\r\n'; } \
        > "$gp2/gp2lap.cfg"
}

now() { date +%s%N; }
# Best wall time in microseconds of the command over $runs runs.
best_us() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        t0=$(now)
        "$@" > /dev/null 2>&1 || true
        t1=$(now)
        us=$(( (t1 - t0) / 1000 ))
        if [ -z "$best" ] || [ "$us" -lt "$best" ]; then best=$us; fi
        i=$((i + 1))
    done
    echo "$best"
}
# Peak memory in KB of one run of the command named by $1.
peak_kb() {
    case "$1" in
    import_names) set -- "$cli" --app-folder "$work/app" --gp2 "$gp2" import --names "$work/i.lfs" ;;
    export_set) set -- "$cli" --app-folder "$work/app" --gp2 "$gp2" export --gp2lap --no-run --slots 1 "$work/s.lfs" ;;
    esac
    /usr/bin/time -f %M -o "$work/peak" "$@" > /dev/null 2>&1 || true
    tail -n 1 "$work/peak"
}

import_names() { "$cli" --app-folder "$work/app" --gp2 "$gp2" import --names "$work/i.lfs"; }
export_set() { "$cli" --app-folder "$work/app" --gp2 "$gp2" export --gp2lap --no-run --slots 1 "$work/s.lfs"; }

damaged
cat_us=$(best_us cat "$gp2/gp2lap.cfg")
for what in import_names export_set; do
    ordinary
    ok_us=$(best_us "$what")
    ok_kb=$(peak_kb "$what")
    damaged
    bad_us=$(best_us "$what")
    bad_kb=$(peak_kb "$what")
    echo "$what: ordinary gp2lap.cfg $ok_us us, $ok_kb KB; 10 MB value $bad_us us, $bad_kb KB"
    echo "  time ratio damaged/ordinary: $(awk -v a="$bad_us" -v b="$ok_us" 'BEGIN {printf "%.2f", a / b}') (target: 2.00 or less)"
    echo "  time ratio damaged/cat of it: $(awk -v a="$bad_us" -v b="$cat_us" 'BEGIN {printf "%.2f", a / b}')"
    echo "  memory ratio damaged/ordinary: $(awk -v a="$bad_kb" -v b="$ok_kb" 'BEGIN {printf "%.2f", a / b}') (target: 1.20 or less)"
done
