#!/usr/bin/env bash
# Export with its restore point against a plain copy of the files it changes.
# The restore point costs one copy of each file about to change; this prints
# the time of a whole export (check, restore point, write) next to `cp` of
# gp2.exe, f1gstate.sav and the sixteen circuit files.
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=${CLI:-build/bin/lapforge-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LAPFORGE_REGISTRY="$work/registry" LAPFORGE_DOSBOX=off

"$CLI" demo "$work/demo" > /dev/null
"$CLI" season new "$work/s.lfs" > /dev/null
"$CLI" --app-folder "$work/app" --gp2 "$work/demo/GP2" random "$work/s.lfs" "$work/demo/Tracks" > /dev/null 2>&1

now() { date +%s%N; }
runs=${RUNS:-10}
t0=$(now)
for _ in $(seq "$runs"); do
  "$CLI" --app-folder "$work/app" --gp2 "$work/demo/GP2" export "$work/s.lfs" --all --no-run --yes > /dev/null 2>&1
done
t1=$(now)
for _ in $(seq "$runs"); do
  mkdir -p "$work/copy"
  cp "$work"/demo/GP2/gp2.exe "$work"/demo/GP2/f1gstate.sav "$work/copy/"
  cp -r "$work"/demo/GP2/Circuits "$work/copy/"
  rm -rf "$work/copy"
done
t2=$(now)
export_ms=$(( (t1 - t0) / runs / 1000000 ))
cp_ms=$(( (t2 - t1) / runs / 1000000 ))
bytes=$(du -sb "$work/demo/GP2/gp2.exe" "$work/demo/GP2/f1gstate.sav" "$work/demo/GP2/Circuits" | awk '{s+=$1} END {print s}')
echo "files changed by an export: $bytes bytes"
echo "export --all with restore point: ${export_ms} ms per run"
echo "cp of the same files:            ${cp_ms} ms per run"
if [ "$cp_ms" -gt 0 ]; then
  echo "ratio export/cp: $(awk -v a="$export_ms" -v b="$cp_ms" 'BEGIN {printf "%.1f", a / b}')"
fi
echo "restore points kept: $(ls "$work/app/Restore" | wc -l)"
