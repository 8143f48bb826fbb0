#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The idle window on a busy folder: the CPU time the window spends in
# SECONDS while its file browser shows a folder in which files are made and
# removed all the time (as in the temporary folder or a Downloads folder),
# against the same window on a quiet folder.  The browser opens on the home
# folder here (no folder used before, no default track path), so HOME names
# the folder.  Offscreen unless QT_QPA_PLATFORM names a display.
#
#   benchmarks/idle_folder.sh [SECONDS]   (default 10)
#
# Target: the busy folder costs the idle window no more than 1.5 times the
# quiet one (plus 0.05 s), i.e. no measurable CPU.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-10}
bin=$(pwd)/build/bin
[ -x "$bin/lapforge" ] || { echo "build first: make build" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lapforge-idle.XXXXXX")
demo=$work/demo
churn=
app=
cleanup() {
    [ -n "$churn" ] && kill "$churn" 2>/dev/null || true
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} LAPFORGE_DOSBOX=off
ticks=$(getconf CLK_TCK)

# A demo installation with its settings store (the GP2 folder only) and a season.
mkdir -p "$demo/app"
export LAPFORGE_REGISTRY="$demo/registry" LAPFORGE_APP_FOLDER="$demo/app"
"$bin/lapforge-cli" demo "$demo" >/dev/null
"$bin/lapforge-cli" --gp2 "$demo/GP2" detect --store >/dev/null
"$bin/lapforge-cli" season new "$demo/Demo.lfs" >/dev/null
unset LAPFORGE_REGISTRY LAPFORGE_APP_FOLDER

# CPU seconds (user + system) of process $1 so far.
cpu_of() { awk -v t="$ticks" '{ printf "%.2f", ($14 + $15) / t }' "/proc/$1/stat"; }

# Starts the window with HOME=$1, waits 3 s for it to settle, and prints
# the CPU seconds it uses in the next $seconds seconds.
measure() {
    mkdir -p "$work/$2/app"
    cp -R "$demo/app/." "$work/$2/app"
    cp "$demo/registry" "$work/$2/registry"
    HOME=$1 LAPFORGE_APP_FOLDER="$work/$2/app" LAPFORGE_REGISTRY="$work/$2/registry" \
        "$bin/lapforge" "$demo/Demo.lfs" >/dev/null 2>&1 &
    app=$!
    sleep 3
    before=$(cpu_of "$app")
    sleep "$seconds"
    after=$(cpu_of "$app")
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=
    awk -v a="$after" -v b="$before" 'BEGIN { printf "%.2f", a - b }'
}

quiet="$work/quiet"
busy="$work/busy"
mkdir -p "$quiet/sub" "$busy/sub"
for i in $(seq 1 200); do : >"$quiet/file$i.txt"; : >"$busy/file$i.txt"; done

quiet_cpu=$(measure "$quiet" q)
# Files appear and vanish in the busy folder about a hundred times a second.
(i=0; while :; do i=$((i + 1)); : >"$busy/new$((i % 40)).tmp"; rm -f "$busy/new$(((i + 20) % 40)).tmp"; mkdir -p "$busy/dir$((i % 10))"; rmdir "$busy/dir$(((i + 5) % 10))" 2>/dev/null || true; sleep 0.01; done) &
churn=$!
busy_cpu=$(measure "$busy" b)
kill "$churn" 2>/dev/null || true
churn=

echo "idle window, ${seconds} s: quiet folder ${quiet_cpu} s CPU, busy folder ${busy_cpu} s CPU"
awk -v q="$quiet_cpu" -v b="$busy_cpu" 'BEGIN {
    ratio = (b + 0.01) / (q + 0.01)
    printf "ratio busy/quiet: %.2f (target <= 1.5, or under 0.05 s more)\n", ratio
    exit !(b <= 1.5 * q + 0.05)
}'
