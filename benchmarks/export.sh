#!/usr/bin/env bash
# Export with its restore point against a plain copy of the files it changes,
# and what the restore points of many exports cost on disk.
#
# Targets: an export with its restore point takes at most 3x the time of `cp`
# of the files it changes; twenty exports of the same season add at most one
# copy of each changed file to the application folder.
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

# Each timed export changes every file and copies each one into a fresh
# restore point (GP2 is put back and the restore points removed between runs).
now() { date +%s%N; }
runs=${RUNS:-10}
export_us=0
for _ in $(seq "$runs"); do
  t0=$(now)
  export_season "$work/a.lfs"
  t1=$(now)
  export_us=$(( export_us + (t1 - t0) / 1000 ))
  cli restore > /dev/null
  rm -rf "$work/app/Restore"
done
export_us=$(( export_us / runs ))
cp_us=0
for _ in $(seq "$runs"); do
  t0=$(now)
  mkdir -p "$work/copy"
  cp "$gp2/gp2.exe" "$gp2/f1gstate.sav" "$work/copy/"
  cp -r "$gp2/Circuits" "$work/copy/"
  t1=$(now)
  cp_us=$(( cp_us + (t1 - t0) / 1000 ))
  rm -rf "$work/copy"
done
cp_us=$(( cp_us / runs ))
changed=$(du -sb "$gp2/gp2.exe" "$gp2/f1gstate.sav" "$gp2/Circuits" | awk '{s+=$1} END {print s}')
echo "files changed by an export: $changed bytes"
echo "export --all with restore point: $((export_us / 1000)).$(printf %03d $((export_us % 1000))) ms per run"
echo "cp of the same files:            $((cp_us / 1000)).$(printf %03d $((cp_us % 1000))) ms per run"
echo "ratio export/cp: $(awk -v a="$export_us" -v b="$cp_us" 'BEGIN {printf "%.1f", a / b}') (target: 3.0 or less)"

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
