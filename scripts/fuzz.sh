#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ and runs each (or the one named)
# for SECONDS seconds of wall time, starting from its seed corpus in fuzz/corpus/TARGET/.
# Usage: scripts/fuzz.sh [TARGET] [SECONDS]    TARGET: object_xml ini_file configuration filter_text
#        script_parser (empty or absent: all); SECONDS defaults to 30.
# Exits non-zero when a target crashes; the crashing input is kept in build-fuzz/crashes/TARGET/.
# New inputs that reach new code go to build-fuzz/corpus/TARGET/, not to the committed seeds.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(object_xml ini_file configuration filter_text script_parser)
target="${1:-}"
seconds="${2:-30}"
if [ -n "$target" ]; then
  if [[ ! " ${all_targets[*]} " =~ " $target " ]]; then
    echo "unknown fuzz target '$target' (one of: ${all_targets[*]})" >&2
    exit 2
  fi
  targets=("$target")
else
  targets=("${all_targets[@]}")
fi

bash scripts/install-deps.sh

dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELOCAST_FUZZ=ON -DVELOCAST_BUILD_GUI=OFF -DVELOCAST_BUILD_TESTS=OFF >/dev/null
cmake --build "$dir" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  crashes="$dir/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  echo "== fuzz_$t for $seconds s"
  # stdin from /dev/null: a reader handed "/dev/stdin" as a file name must not wait for a terminal.
  # -rss_limit_mb: an input may make a reader allocate far more than its own size; that is a fault.
  if ! "$dir/fuzz/fuzz_$t" "$corpus" "fuzz/corpus/$t" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$crashes/" </dev/null; then
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found crashes in: ${failed[*]} (inputs in $dir/crashes/)" >&2
  exit 1
fi
echo "fuzzing found no crash"
