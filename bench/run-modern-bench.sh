#!/usr/bin/env bash
# Benchmark: each Modern profile through `velocast-cli convert` against the ffmpeg program given the
# same options (encoder, CRF, preset, tag, muxer flags, sound, thread count). Prints wall time and
# CPU time of both and their ratios. On a machine other work is loading, the CPU-time ratio is the
# steadier figure: the load average is printed before and after.
#
# usage: bench/run-modern-bench.sh [VELOCAST_CLI] [WORKDIR]
#   VELOCAST_CLI  default: build/src/app/velocast-cli
#   WORKDIR       default: /tmp/velocast-modern-bench (the source is kept there between runs)
# environment: RUNS (default 3, the median counts), THREADS (default 2), SECONDS_OF_SOURCE (default 10),
#              PROFILES (a regular expression choosing profiles by name; default all)
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$here/build/src/app/velocast-cli}")
work=${2:-/tmp/velocast-modern-bench}
runs=${RUNS:-3}
threads=${THREADS:-2}
length=${SECONDS_OF_SOURCE:-10}
only=${PROFILES:-.}
mkdir -p "$work"
# A configuration of its own and no task database: the conversion runs alone, as ffmpeg does.
export XDG_CONFIG_HOME="$work/config"
[ -x "$cli" ] || { echo "velocast-cli not found at $cli" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time (package time) is needed" >&2; exit 1; }

ff() { ffmpeg -nostdin -hide_banner -loglevel error -nostats -y "$@"; }

src="$work/source-${length}s-720p.mp4"
if [ ! -f "$src" ]; then
  echo "making $length s of 1280x720 25 fps H.264 + AAC 48 kHz stereo ..."
  ff -f lavfi -i "testsrc2=size=1280x720:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
     -t "$length" -ac 2 -c:v libx264 -preset veryfast -b:v 4M -g 50 -c:a aac -b:a 160k "$src"
fi

# measure LABEL COMMAND...: runs the command RUNS times; sets WALL CPU (median wall s, its CPU s)
measure() {
  local label=$1; shift
  local results=() e u s i
  for ((i = 0; i < runs; i++)); do
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" > /dev/null 2> "$work/stderr.txt" || {
      echo "$label failed:" >&2; cat "$work/stderr.txt" >&2; exit 1; }
    read -r e u s < "$work/time.txt"
    results+=("$e $(echo "$u + $s" | bc)")
  done
  read -r WALL CPU < <(printf '%s\n' "${results[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-28s %9s %9s %9s %9s %8s %8s\n' "profile" "ours s" "ours CPU" "ffmpeg s" "ff CPU" "wall" "CPU"
# compare PROFILE EXTENSION FFMPEG-OPTIONS...
compare() {
  local profile=$1 ext=$2; shift 2
  [[ "$profile" =~ $only ]] || return 0
  local ours="$work/ours$ext" theirs="$work/ffmpeg$ext"
  measure "$profile velocast" "$cli" convert --profile "$profile" --threads "$threads" --overwrite "$src" -o "$ours"
  local w1=$WALL c1=$CPU
  measure "$profile ffmpeg" ffmpeg -nostdin -hide_banner -loglevel error -nostats -y -threads "$threads" -i "$src" \
    -threads "$threads" "$@" "$theirs"
  local w2=$WALL c2=$CPU
  printf '%-28s %9.2f %9.2f %9.2f %9.2f %8.3f %8.3f\n' "$profile" "$w1" "$c1" "$w2" "$c2" \
    "$(echo "$w1 / $w2" | bc -l)" "$(echo "$c1 / $c2" | bc -l)"
}

x265=(-c:v libx265 -crf 26 -preset medium -x265-params log-level=warning)
opus128=(-c:a libopus -b:a 128k -ac 2 -ar 48000)
compare "MP4 H.264 (quality)" .mp4 -c:v libx264 -crf 22 -preset medium -pix_fmt yuv420p \
  -c:a aac -b:a 160k -ac 2 -movflags +faststart
compare "MP4 H.265 (quality)" .mp4 "${x265[@]}" -tag:v hvc1 -c:a aac -b:a 160k -ac 2 -movflags +faststart
compare "MKV H.265 (quality)" .mkv -map 0:v:0 -map 0:a "${x265[@]}" "${opus128[@]}"
compare "MKV AV1 (quality)" .mkv -c:v libsvtav1 -crf 32 -preset 8 "${opus128[@]}"
compare "WebM VP9 + Opus" .webm -c:v libvpx-vp9 -crf 32 -b:v 0 -row-mt 1 -pix_fmt yuv420p "${opus128[@]}"
compare "MP4 Same as source (remux)" .mp4 -map 0 -c copy -movflags +faststart
compare "MKV Same as source (remux)" .mkv -map 0 -c copy
compare "M4A Audio (AAC 256)" .m4a -vn -c:a aac -b:a 256k -ac 2 -movflags +faststart
compare "Opus Audio (160)" .opus -vn -c:a libopus -b:a 160k -ac 2 -ar 48000
compare "FLAC Audio (lossless)" .flac -vn -c:a flac
compare "WAV Audio (PCM 16-bit)" .wav -vn -c:a pcm_s16le
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
