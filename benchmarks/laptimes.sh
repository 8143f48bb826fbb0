#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory of `lapforge-cli laptimes list` on large lap-time
# databases, against `cat` of the same file.  Run by `make bench`.
#
#   benchmarks/laptimes.sh [LAPFORGE_CLI] [RECORDS...]
#
# For each size (default 10000 100000 1000000) it writes a Time.lda of that
# many records (CR LF line ends, some names with accents), then prints the
# best wall time of several runs of `cat Time.lda >/dev/null` and of the list
# to /dev/null and their ratio; the processor time (user + system) of the
# same runs and its ratio, which other work on a busy machine disturbs less;
# and the list's peak memory (/usr/bin/time -f %M) against the file size.
# Targets: 100,000 records within 10 times cat, 1,000,000 within 5 times,
# peak memory under twice the file size.
set -eu

cli=${1:-build/bin/lapforge-cli}
[ $# -gt 0 ] && shift
sizes=${*:-10000 100000 1000000}
runs=${BENCH_RUNS:-11}

[ -x "$cli" ] || { echo "bench: no $cli (make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (make bench installs it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/app"
export LAPFORGE_REGISTRY="$work/registry"

# Nanoseconds now.
now() { date +%s%N; }

# Best wall time in microseconds of `"$@" >/dev/null` over $runs runs.
best_us() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        t0=$(now)
        "$@" >/dev/null
        t1=$(now)
        t=$(( (t1 - t0) / 1000 ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

# Processor time in microseconds per run of `"$@" >/dev/null`, over $runs runs.
cpu_us() {
    /usr/bin/time -f '%U %S' sh -c 'n=$1; shift; while [ "$n" -gt 0 ]; do "$@" >/dev/null; n=$((n - 1)); done' \
        sh "$runs" "$@" 2>&1 >/dev/null | tail -n 1 | awk -v r="$runs" '{ printf "%d\n", ($1 + $2) * 1000000 / r }'
}

# A database of $1 records, as the program writes them (CR LF).
make_database() {
    awk -v n="$1" 'BEGIN {
        split("Imola Monaco Spa-Francorchamps Silverstone Hockenheim Monza Interlagos Suzuka", track, " ")
        split("Ferrari Williams Benetton McLaren Jordan Ligier Tyrrell Minardi", team, " ")
        for (i = 0; i < n; i++) {
            driver = (i % 7 == 3) ? "Mika H\344kkinen" : "Driver " i
            printf "%d:%02d.%03d;19%02d-%02d-%02d;%s;%s;%s;%s\r\n", 1 + i % 2, i % 60, i % 1000,
                90 + i % 10, 1 + i % 12, 1 + i % 28, (i % 2) ? "Race" : "Qual",
                driver, team[1 + i % 8], track[1 + i % 8]
        }
    }' >"$work/app/Time.lda"
}

# The memory of the program itself, listing an empty database.
: >"$work/app/Time.lda"
base_kb=$(/usr/bin/time -f %M "$cli" --app-folder "$work/app" laptimes list 2>&1 >/dev/null | tail -n 1)
echo "peak memory listing an empty database: $base_kb KB"

printf '%9s %11s %7s %7s %6s %7s %7s %6s %8s %9s %10s\n' records "file bytes" "cat ms" "list ms" ratio \
    "cat cpu" "lst cpu" ratio "peak KB" "peak/file" "added/file"
for n in $sizes; do
    make_database "$n"
    db="$work/app/Time.lda"
    bytes=$(wc -c <"$db")
    cat "$db" >/dev/null  # into the page cache
    "$cli" --app-folder "$work/app" laptimes list >/dev/null
    cat_us=$(best_us cat "$db")
    list_us=$(best_us "$cli" --app-folder "$work/app" laptimes list)
    cat_cpu=$(cpu_us cat "$db")
    list_cpu=$(cpu_us "$cli" --app-folder "$work/app" laptimes list)
    peak_kb=$(/usr/bin/time -f %M "$cli" --app-folder "$work/app" laptimes list 2>&1 >/dev/null | tail -n 1)
    awk -v n="$n" -v b="$bytes" -v c="$cat_us" -v l="$list_us" -v cc="$cat_cpu" -v lc="$list_cpu" \
        -v m="$peak_kb" -v e="$base_kb" 'BEGIN {
        printf "%9d %11d %7.1f %7.1f %5.1fx %7.1f %7.1f %5.1fx %8d %8.2fx %9.2fx\n", n, b, c / 1000, l / 1000,
            l / (c > 0 ? c : 1), cc / 1000, lc / 1000, lc / (cc > 0 ? cc : 1), m, m * 1024 / b, (m - e) * 1024 / b
    }'
done
