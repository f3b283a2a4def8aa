#!/usr/bin/env bash
# Benchmark: a batch of short clips converted by the queue under its "Conversions at once" limit
# (velocast-batch-bench admits them all at once, as a multi-file drop does), against the same
# clips converted one after the other by the ffmpeg program with the profile's options, and
# against the same batch with "Unlimited". Prints wall time, CPU time and peak memory, and the
# ratios; the batch's peak memory is also set against one conversion's alone.
#
# usage: bench/run-batch-bench.sh [BUILD_DIR] [WORKDIR]
#   BUILD_DIR  default: build (velocast-batch-bench is bench/velocast-batch-bench there)
#   WORKDIR    default: /tmp/velocast-batch-bench (the clips are kept there between runs)
# environment: CLIPS (default 30), SECONDS_OF_SOURCE (default 10), CORES (default 2: the runs are
#   held to that many cores with taskset when it exists), PROFILE (default "IPad H264 Video")
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$here/build}")
work=${2:-/tmp/velocast-batch-bench}
clips=${CLIPS:-30}
length=${SECONDS_OF_SOURCE:-10}
cores=${CORES:-2}
profile=${PROFILE:-IPad H264 Video}
bench="$build/bench/velocast-batch-bench"
[ -x "$bench" ] || { echo "velocast-batch-bench not found at $bench (build its target)" >&2; exit 1; }
command -v /usr/bin/time >/dev/null || { echo "/usr/bin/time (package time) is needed" >&2; exit 1; }
mkdir -p "$work/clips"

pin=()
if command -v taskset >/dev/null && [ "$(nproc --all)" -gt "$cores" ]; then
  pin=(taskset -c "0-$((cores - 1))")
fi

ff() { ffmpeg -nostdin -hide_banner -loglevel error -nostats -y "$@"; }

# ---- the clips: one made, the others copies (each its own file, as a folder of clips is) -------
first="$work/clips/clip-01.mp4"
if [ ! -f "$first" ]; then
  echo "making $length s of 640x360 25 fps H.264 + AAC 48 kHz stereo ..."
  ff -f lavfi -i "testsrc2=size=640x360:rate=25" -f lavfi -i "sine=frequency=440:sample_rate=48000" \
     -t "$length" -ac 2 -c:v libx264 -preset veryfast -b:v 1500k -g 50 -c:a aac -b:a 128k "$first"
fi
sources=()
for ((i = 1; i <= clips; i++)); do
  clip=$(printf '%s/clips/clip-%02d.mp4' "$work" "$i")
  [ -f "$clip" ] || cp "$first" "$clip"
  sources+=("$clip")
done

# ---- a fresh configuration and task database for each batch ------------------------------------
fresh_home() { # NAME: sets XDG_CONFIG_HOME and the output folder
  rm -rf "$work/$1"
  mkdir -p "$work/$1/out"
  export XDG_CONFIG_HOME="$work/$1/config"
  HOME="$work/$1" bash "$here/scripts/create-database.sh" > /dev/null
}

# ---- measuring ----------------------------------------------------------------------------------
# measure LABEL COMMAND...: sets WALL CPU RSS (s, s, KB: the largest single process's peak)
measure() {
  local label=$1; shift
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "${pin[@]}" "$@" > "$work/stdout.txt" 2> "$work/stderr.txt" || {
    echo "$label failed:" >&2; cat "$work/stdout.txt" "$work/stderr.txt" >&2; exit 1; }
  local u s
  read -r WALL u s RSS < "$work/time.txt"
  CPU=$(echo "$u + $s" | bc)
}
row() { printf '%-44s %9.2f %9.2f %10.1f\n' "$1" "$2" "$3" "$(echo "$4 / 1024" | bc -l)"; }

# The settings the queue runs, so the ffmpeg program gets the same options.
fresh_home settings
echo "the queue's settings for one clip:"
"$bench" settings "$profile" "$first" "$work/settings/out/clip-01.mp4" | sed 's/></>\n</g' |
  grep -E "OutputFormat|CodecName|Frame(Width|Height|Rate)|Bitrate|SampleRate|Channels|ThreadCount|<l[0-9]+>" |
  tr '\n' ' ' | fold -s -w 100 | sed 's/^/  /'
echo
echo

# 1. The ffmpeg program, one clip after the other, with the "IPad H264 Video" options the queue
# runs (printed above): size, rate, bit rates, and the profile's x264 options as the program's
# libx264 wrapper names them.
x264_options="-coder 1 -partitions +parti8x8+parti4x4+partp8x8+partb8x8 -motion-est hex -subq 7 -me_range 16 \
  -g 250 -keyint_min 25 -sc_threshold 40 -i_qfactor 0.71 -b_strategy 1 -qcomp 0.6 -qmin 10 -qmax 51 -qdiff 4 \
  -bf 3 -refs 3 -direct-pred spatial -trellis 1 -weightp smart -mixed-refs 1 -8x8dct 1 -fast-pskip 1 -mbtree 1 \
  -level 4.1"
fresh_home ffmpeg
cat > "$work/ffmpeg-sequential.sh" <<SH
set -e
for clip in ${sources[*]}; do
  ffmpeg -nostdin -hide_banner -loglevel error -nostats -y -i "\$clip" -c:v libx264 -s 720x576 -r 25 -b:v 1800k \
    $x264_options -c:a aac -ar 44100 -ac 2 -b:a 128k "$work/ffmpeg/out/\$(basename "\$clip")"
done
SH
measure "ffmpeg one after the other" bash "$work/ffmpeg-sequential.sh"
ffmpeg_wall=$WALL ffmpeg_cpu=$CPU ffmpeg_rss=$RSS

# 2. One conversion alone through the queue: the memory a single run needs.
fresh_home single
measure "one conversion" "$bench" 0 "$profile" "$work/single/out" "$first"
single_wall=$WALL single_cpu=$CPU single_rss=$RSS

# 3. The batch under the Automatic limit.
fresh_home automatic
measure "batch, Automatic" "$bench" 0 "$profile" "$work/automatic/out" "${sources[@]}"
auto_wall=$WALL auto_cpu=$CPU auto_rss=$RSS
auto_most=$(awk '$1 == "most-at-once" { print $2 }' "$work/stdout.txt")

# 4. The batch with Unlimited.
fresh_home unlimited
measure "batch, Unlimited" "$bench" -1 "$profile" "$work/unlimited/out" "${sources[@]}"
unl_wall=$WALL unl_cpu=$CPU unl_rss=$RSS
unl_most=$(awk '$1 == "most-at-once" { print $2 }' "$work/stdout.txt")

echo "$clips clips of $length s 640x360 H.264 -> \"$profile\", ${cores} cores"
# Wall times compare only on an otherwise idle machine: under other load, more processes at once
# take a larger share of the cores from the others, and the CPU times are the fairer figures.
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-44s %9s %9s %10s\n' "run" "wall s" "CPU s" "peak MB"
row "ffmpeg program, one after the other" "$ffmpeg_wall" "$ffmpeg_cpu" "$ffmpeg_rss"
row "queue, one conversion alone" "$single_wall" "$single_cpu" "$single_rss"
row "queue, Automatic ($auto_most at once)" "$auto_wall" "$auto_cpu" "$auto_rss"
row "queue, Unlimited ($unl_most at once)" "$unl_wall" "$unl_cpu" "$unl_rss"
echo
printf 'Automatic / ffmpeg one after the other (wall)   %.3f   (goal <= 0.72)\n' "$(echo "$auto_wall / $ffmpeg_wall" | bc -l)"
printf 'Automatic / Unlimited (wall)                    %.3f   (goal <= 1.05)\n' "$(echo "$auto_wall / $unl_wall" | bc -l)"
printf 'Automatic / ffmpeg one after the other (CPU)    %.3f\n' "$(echo "$auto_cpu / $ffmpeg_cpu" | bc -l)"
printf 'Automatic / Unlimited (CPU)                     %.3f\n' "$(echo "$auto_cpu / $unl_cpu" | bc -l)"
printf 'Automatic peak / one conversion peak (memory)   %.2f    (goal <= 2.2)\n' "$(echo "$auto_rss / $single_rss" | bc -l)"
printf 'Unlimited peak / one conversion peak (memory)   %.2f\n' "$(echo "$unl_rss / $single_rss" | bc -l)"
