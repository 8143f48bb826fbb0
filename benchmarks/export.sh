#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Export with its restore point against a plain copy of the files it changes,
# and what the restore points of many exports cost on disk.
#
# Targets: an export with its restore point, whose writes are durable (each
# replaced file synced before its rename, the folder after it, the restore
# point's copies synced together before its manifest), takes at most 1.5x the
# time of `cp` + `sync` of the files it changes and at most 3x plain `cp`; a
# restore alike; twenty exports of the same season add at most one copy of
# each changed file to the application folder.
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=${CLI:-build/bin/lapforge-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LAPFORGE_REGISTRY="$work/registry" LAPFORGE_DOSBOX=off

"$CLI" demo "$work/demo" > /dev/null
gp2="$work/demo/GP2"
cli() { "$CLI" --app-folder "$work/app" --gp2 "$gp2" "$@"; }
# A random season, and the same season with other lap counts: exported by
# turns they change gp2.exe every time.
"$CLI" season new "$work/a.lfs" > /dev/null
cli random "$work/a.lfs" "$work/demo/Tracks" > /dev/null 2>&1
sed 's/^Laps=[0-9]*/Laps=7/' "$work/a.lfs" > "$work/b.lfs"
export_season() { cli export "$1" --all --no-run --yes > /dev/null 2>&1; }
restore_bytes() { du -sb "$work/app/Restore" 2> /dev/null | awk '{print $1}'; }

# The references: the same files copied, then (for the second) synced as
# files and folders.
copy_files() {
  mkdir -p "$work/copy"
  cp "$gp2/gp2.exe" "$gp2/f1gstate.sav" "$work/copy/"
  cp -r "$gp2/Circuits" "$work/copy/"
  if [ "$1" = sync ]; then sync "$work/copy"/* "$work/copy/Circuits"/* "$work/copy" "$work/copy/Circuits"; fi
}

# Each timed export changes every file and copies each one into a fresh
# restore point (GP2 is put back and the restore points removed between
# runs).  The four are timed by turns in each run, so that the load of a
# shared machine falls on them alike, and the median run of each is taken.
now() { date +%s%N; }
median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
runs=${RUNS:-15}
times="$work/times"
: > "$times"
for _ in $(seq "$runs"); do
  t0=$(now)
  export_season "$work/a.lfs"
  t1=$(now)
  cli restore > /dev/null
  t2=$(now)
  rm -rf "$work/app/Restore"
  t3=$(now); copy_files nosync; t4=$(now)
  rm -rf "$work/copy"
  t5=$(now); copy_files sync; t6=$(now)
  rm -rf "$work/copy"
  echo "$(( (t1 - t0) / 1000 )) $(( (t2 - t1) / 1000 )) $(( (t4 - t3) / 1000 )) $(( (t6 - t5) / 1000 ))" >> "$times"
done
export_us=$(awk '{ print $1 }' "$times" | median)
restore_us=$(awk '{ print $2 }' "$times" | median)
cp_us=$(awk '{ print $3 }' "$times" | median)
cpsync_us=$(awk '{ print $4 }' "$times" | median)
ms() { echo "$(($1 / 1000)).$(printf %03d $(($1 % 1000))) ms"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
changed=$(du -sb "$gp2/gp2.exe" "$gp2/f1gstate.sav" "$gp2/Circuits" | awk '{s+=$1} END {print s}')
echo "files changed by an export: $changed bytes"
echo "export --all with restore point: $(ms "$export_us") (median of $runs runs)"
echo "restore of that export:          $(ms "$restore_us") (median)"
echo "cp of the same files:            $(ms "$cp_us") (median)"
echo "cp + sync of the same files:     $(ms "$cpsync_us") (median)"
echo "ratio export/(cp+sync):  $(ratio "$export_us" "$cpsync_us") (target: 1.5 or less)"
echo "ratio export/cp:         $(ratio "$export_us" "$cp_us") (target: 3.0 or less)"
echo "ratio restore/(cp+sync): $(ratio "$restore_us" "$cpsync_us") (target: 1.5 or less)"
echo "ratio restore/cp:        $(ratio "$restore_us" "$cp_us") (target: 3.0 or less)"

# Twenty exports of the same season, from a fresh application folder.
rm -rf "$work/app"
export_season "$work/a.lfs"
first=$(restore_bytes)
for _ in $(seq 19); do export_season "$work/a.lfs"; done
twenty=$(restore_bytes)
echo "restore points after 1 export of one season: $first bytes; after 20: $twenty bytes"
echo "copies of the changed files held after 20 exports of one season:" \
  "$(awk -v a="$twenty" -v b="$changed" 'BEGIN {printf "%.2f", a / b}') (target: 1.00 or less)"

# Twenty exports of two seasons by turns: each distinct content is kept once.
for i in $(seq 20); do
  if [ $((i % 2)) -eq 1 ]; then export_season "$work/b.lfs"; else export_season "$work/a.lfs"; fi
done
echo "restore points kept: $(ls "$work/app/Restore" | grep -vc Contents)"
echo "copies of the changed files held after 20 more exports of two seasons by turns:" \
  "$(awk -v a="$(restore_bytes)" -v b="$changed" 'BEGIN {printf "%.2f", a / b}') (each content once)"
