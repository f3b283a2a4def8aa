#!/usr/bin/env bash
# Benchmark of the preview's decoding source on a 1080p H.264 clip:
#  1. pictures per second through the player on a graph with unpaced null renderers, as a factor
#     of real time (goal: at least 1.5), against the ffmpeg program decoding the same clip to BGRA;
#  2. the time from a seek to the first picture at the new position on the paused graph (goal:
#     under 200 ms), median and maximum over several targets, with a key frame every 2 s and every 10 s;
#  3. scrubbing, as the preview panel seeks while its slider is dragged and when it is let go, on
#     the clip with a key frame every 10 s: the time to the key frame's picture (goal: under
#     150 ms) and then to the exact picture.
#
# usage: bench/run-preview-bench.sh [VELOCAST_PREVIEW_BENCH] [WORKDIR]
#   VELOCAST_PREVIEW_BENCH  default: build/bench/velocast-preview-bench
#   WORKDIR                 default: /tmp/velocast-preview-bench (clips are kept there between runs)
# environment: RUNS (default 3, the median counts), SECONDS_OF_SOURCE (default 10)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bench=$(realpath "${1:-$here/build/bench/velocast-preview-bench}")
work=${2:-/tmp/velocast-preview-bench}
runs=${RUNS:-3}
length=${SECONDS_OF_SOURCE:-10}
mkdir -p "$work"
[ -x "$bench" ] || { echo "velocast-preview-bench not found at $bench" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time (package time) is needed" >&2; exit 1; }

ff() { ffmpeg -nostdin -hide_banner -loglevel error -nostats -y "$@"; }

# ---- clips: 1920x1080 25 fps H.264 + AAC, a key frame every GOP pictures and nowhere else --------
clip() { # GOP
  local file="$work/clip-1080p-${length}s-g$1.mp4"
  if [ ! -f "$file" ]; then
    echo "making $length s of 1920x1080 25 fps H.264 (key frame every $1 pictures) + AAC ..." >&2
    ff -f lavfi -i "testsrc2=size=1920x1080:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
       -t "$length" -ac 2 -c:v libx264 -preset veryfast -b:v 8M -g "$1" -keyint_min "$1" -sc_threshold 0 \
       -pix_fmt yuv420p -c:a aac -b:a 160k "$file.tmp.mp4"
    mv "$file.tmp.mp4" "$file"
  fi
  echo "$file"
}
clip2=$(clip 50)
clip10=$(clip 250)

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
# wall COMMAND...: wall seconds of one run
wall() {
  /usr/bin/time -f "%e" -o "$work/time.txt" "$@" > "$work/stdout.txt" 2> "$work/stderr.txt" || {
    echo "$* failed:" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  cat "$work/time.txt"
}
# field NAME: the value after NAME in the last program output
field() { tr ' ' '\n' < "$work/stdout.txt" | grep -A1 -x "$1" | tail -1; }

# ---- 1. pictures per second ----------------------------------------------------------------------
rates=() ours=() theirs=() theirs1=()
for ((i = 0; i < runs; i++)); do
  ours+=("$(wall "$bench" throughput "$clip2")")
  rates+=("$(field pictures_per_second) $(field realtime)")
  theirs+=("$(wall ffmpeg -nostdin -loglevel error -nostats -i "$clip2" -f null -pix_fmt bgra -)")
  theirs1+=("$(wall ffmpeg -nostdin -loglevel error -nostats -threads 1 -i "$clip2" -f null -pix_fmt bgra -)")
done
read -r rate realtime < <(printf '%s\n' "${rates[@]}" | median)
w_ours=$(printf '%s\n' "${ours[@]}" | median)
w_theirs=$(printf '%s\n' "${theirs[@]}" | median)
w_theirs1=$(printf '%s\n' "${theirs1[@]}" | median)
echo "1080p H.264 + AAC, $length s, median of $runs runs (machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-52s %8.1f pictures/s, %.2f x real time (goal 1.5)\n' "preview source, unpaced null renderers:" "$rate" "$realtime"
printf '%-52s %8.2f s\n' "velocast-preview-bench throughput (whole process):" "$w_ours"
printf '%-52s %8.2f s   ours/ffmpeg %.3f\n' "ffmpeg -f null -pix_fmt bgra (its default threads):" "$w_theirs" \
  "$(echo "$w_ours / $w_theirs" | bc -l)"
printf '%-52s %8.2f s   ours/ffmpeg %.3f\n' "ffmpeg -threads 1 -f null -pix_fmt bgra:" "$w_theirs1" \
  "$(echo "$w_ours / $w_theirs1" | bc -l)"

# ---- 2. seek to first picture ----------------------------------------------------------------------
# Targets spread over the clip, some just before a key frame of the 2 s clip (the longest decode).
# Median and max are over one run's seeks, then the median over the runs; the worst max is that of all runs.
targets=()
for t in 0.19 0.49 0.69 0.97 0.25 0.79 0.55 0.88; do targets+=("$(echo "$t * $length" | bc -l)"); done
for c in "2:$clip2" "10:$clip10"; do
  gop=${c%%:*} file=${c#*:}
  medians=() maxima=()
  for ((i = 0; i < runs; i++)); do
    wall "$bench" seek "$file" "${targets[@]}" > /dev/null
    medians+=("$(field median_ms)")
    maxima+=("$(field max_ms)")
  done
  printf 'seek to first picture, key frame every %2s s: median %6.1f ms, max %6.1f ms, worst max %6.1f ms (goal under 200)\n' \
    "$gop" "$(printf '%s\n' "${medians[@]}" | median)" "$(printf '%s\n' "${maxima[@]}" | median)" \
    "$(printf '%s\n' "${maxima[@]}" | sort -n | tail -1)"
done

# ---- 3. scrubbing: the key frame at once, the exact picture after the drag ----------------------------
keys=() keymax=() exacts=() exactmax=()
for ((i = 0; i < runs; i++)); do
  wall "$bench" scrub "$clip10" "${targets[@]}" > /dev/null
  keys+=("$(field key_median_ms)")
  keymax+=("$(field key_max_ms)")
  exacts+=("$(field exact_median_ms)")
  exactmax+=("$(field exact_max_ms)")
done
printf 'scrub, key frame every 10 s: key frame picture median %6.1f ms, max %6.1f ms (goal under 150)\n' \
  "$(printf '%s\n' "${keys[@]}" | median)" "$(printf '%s\n' "${keymax[@]}" | median)"
printf 'scrub, key frame every 10 s: exact picture     median %6.1f ms, max %6.1f ms\n' \
  "$(printf '%s\n' "${exacts[@]}" | median)" "$(printf '%s\n' "${exactmax[@]}" | median)"
