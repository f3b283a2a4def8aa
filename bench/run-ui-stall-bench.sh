#!/usr/bin/env bash
# Benchmark: the desktop's UI thread while four conversions run at once. Runs the real desktop on
# Qt's offscreen platform with a configuration folder of its own (the task database made by
# scripts/create-database.sh), admits the conversions of a 640x360 H.264 clip to MPEG-4 and
# prints the longest gap between the ticks of a 10 ms timer on the UI thread (goal: no gap above
# 100 ms), the 99th percentile and the conversions' wall time.
#
# usage: bench/run-ui-stall-bench.sh [VELOCAST_UI_STALL_BENCH] [WORKDIR]
#   VELOCAST_UI_STALL_BENCH  default: build/bench/velocast-ui-stall-bench
#   WORKDIR                  default: /tmp/velocast-ui-stall-bench (the clip is kept there between runs)
# environment: RUNS (default 3, the median counts), CONVERSIONS (default 4), SECONDS_OF_SOURCE (default 60)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bench=$(realpath "${1:-$here/build/bench/velocast-ui-stall-bench}")
work=${2:-/tmp/velocast-ui-stall-bench}
runs=${RUNS:-3}
conversions=${CONVERSIONS:-4}
length=${SECONDS_OF_SOURCE:-60}
mkdir -p "$work"
[ -x "$bench" ] || { echo "velocast-ui-stall-bench not found at $bench" >&2; exit 1; }

source_h264="$work/source-360p-${length}s-h264.mp4"
if [ ! -f "$source_h264" ]; then
  echo "making $length s of 640x360 25 fps H.264 + AAC ..." >&2
  ffmpeg -nostdin -hide_banner -loglevel error -nostats -y -f lavfi -i "testsrc2=size=640x360:rate=25" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000" -t "$length" -ac 2 -c:v libx264 -preset veryfast \
    -g 50 -c:a aac -b:a 128k "$source_h264.tmp.mp4"
  mv "$source_h264.tmp.mp4" "$source_h264"
fi

# A home of its own for every run: configuration, task database, history and output.
results=()
for ((i = 0; i < runs; i++)); do
  home="$work/home"
  rm -rf "$home"
  mkdir -p "$home/out"
  HOME="$home" XDG_CONFIG_HOME="$home/config" sh "$here/scripts/create-database.sh" > /dev/null
  line=$(HOME="$home" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen \
         "$bench" "$source_h264" "$home/out" "$conversions" 2> "$work/stderr.txt") || {
    echo "velocast-ui-stall-bench failed:" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  echo "run $((i + 1)): $line"
  results+=("$line")
done

# field NAME: that value of every run, one a line
field() { printf '%s\n' "${results[@]}" | tr ' ' '\n' | grep -A1 -x "$1" | grep -v -e -- -e "$1"; }
median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
echo "$conversions conversions of $length s 640x360 H.264 to MPEG-4 at once, median of $runs runs" \
     "(machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
printf 'longest UI gap %.1f ms (worst run %.1f ms; goal at most 100), 99th percentile %.1f ms, conversions %.2f s wall\n' \
  "$(field max_gap_ms | median)" "$(field max_gap_ms | sort -n | tail -1)" "$(field p99_gap_ms | median)" \
  "$(field wall_s | median)"
