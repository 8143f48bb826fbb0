#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Speed and memory of `lapforge-cli laptimes delete` on large lap-time
# databases, against `cp` + `mv` of the same file.  Run by `make bench`.
#
#   benchmarks/laptimes_delete.sh [LAPFORGE_CLI] [RECORDS...]
#
# For each size (default 100000 1000000) it writes a Time.lda of that many
# records and prints the best wall time of several runs of `cp Time.lda T &&
# mv T Time.lda` and of deleting the middle record, their ratio, and the
# delete's peak memory (/usr/bin/time -f %M).  The delete reads the file once,
# piece by piece, into its replacement: target at most 3 times cp + mv, and
# the same peak memory for every size.  Then a 200 MB Time.lda of one line:
# list and delete refuse it as damaged at once, with flat memory.
set -eu

cli=${1:-build/bin/lapforge-cli}
[ $# -gt 0 ] && shift
sizes=${*:-100000 1000000}
runs=${BENCH_RUNS:-7}

[ -x "$cli" ] || { echo "bench: no $cli (make build first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (make bench installs it)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -p "$work/app"
export LAPFORGE_REGISTRY="$work/registry"
db="$work/app/Time.lda"

now() { date +%s%N; }

# Best wall time in microseconds of `sh -c "$1"` over $runs runs.
best_us() {
    best=
    i=0
    while [ "$i" -lt "$runs" ]; do
        t0=$(now)
        sh -c "$1" >/dev/null 2>&1 || true
        t1=$(now)
        t=$(( (t1 - t0) / 1000 ))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
        i=$((i + 1))
    done
    echo "$best"
}

make_database() {
    awk -v n="$1" 'BEGIN {
        split("Imola Monaco Spa-Francorchamps Silverstone Hockenheim Monza Interlagos Suzuka", track, " ")
        for (i = 0; i < n; i++)
            printf "%d:%02d.%03d;1999-%02d-%02d;%s;Driver %d;Team %d;%s\r\n", 1 + i % 2, i % 60, i % 1000,
                1 + i % 12, 1 + i % 28, (i % 2) ? "Race" : "Qual", i, i % 11, track[1 + i % 8]
    }' >"$db"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b < 1) b = 1; printf "%.1f", a / b }'; }

printf '%9s %11s %12s %10s %6s %8s\n' records "file bytes" "cp+mv us" "delete us" ratio "peak KB"
for n in $sizes; do
    make_database "$n"
    bytes=$(wc -c <"$db")
    cat "$db" >/dev/null
    ref=$(best_us "cp '$db' '$work/t' && mv '$work/t' '$db'")
    cmd=$(best_us "'$cli' --app-folder '$work/app' laptimes delete $((n / 2))")
    peak=$(/usr/bin/time -f %M "$cli" --app-folder "$work/app" laptimes delete $((n / 2)) 2>&1 >/dev/null | tail -n 1)
    printf '%9s %11s %12s %10s %6s %8s\n' "$n" "$bytes" "$ref" "$cmd" "$(ratio "$cmd" "$ref")" "$peak"
done
echo "target: delete at most 3 times cp + mv; the same peak memory for every size"

# One line of 200 MB: no record, damage.
head -c 209715200 /dev/zero | tr '\0' 'x' >"$db"
for command in list "delete 1"; do
    t0=$(now)
    peak=$(/usr/bin/time -f %M "$cli" --app-folder "$work/app" laptimes $command 2>&1 >/dev/null | tail -n 1)
    t1=$(now)
    printf '200 MB one-line Time.lda, laptimes %-8s %6s ms, peak %s KB\n' "$command:" $(( (t1 - t0) / 1000000 )) "$peak"
done
