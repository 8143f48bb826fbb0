#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of the command line tool: the median wall time of
# `lapforge-cli --version` against `cat` of an empty file, both started the
# same way.  libarchive (and the libxml2 and ICU it pulls in) is loaded only
# when an archive is used, so it is no part of this time.
#
#   benchmarks/cli_start.sh [RUNS]      (after building lapforge-cli; default 50)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-50}
CLI=${CLI:-build/bin/lapforge-cli}
[ -x "$CLI" ] || { echo "build lapforge-cli first" >&2; exit 1; }

# The median wall time in microseconds of $runs starts of the command.
median_us() {
    i=0
    while [ $i -lt "$runs" ]; do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(( (end - start) / 1000 ))
        i=$((i + 1))
    done | sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

"$CLI" --version >/dev/null  # warm the caches
cat=$(median_us cat /dev/null)
cli=$(median_us "$CLI" --version)
echo "cat /dev/null:          ${cat} us (median of $runs)"
echo "lapforge-cli --version: ${cli} us (median of $runs)"
awk -v p="$cli" -v b="$cat" 'BEGIN { if (b > 0) printf "ratio:                  %.2f\n", p / b }'
