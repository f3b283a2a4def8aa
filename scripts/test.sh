#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: every suite but the catalogue
# in parallel, then the catalogue suite alone (each built-in profile through the real engine; its
# conversions would compete for the cores with the other suites' and with each other). Each run
# prints its own summary; the exit status is non-zero when either run failed.
# Usage: scripts/test.sh [--sanitize] [ctest arguments...]
# Given ctest arguments (for example -L engine), runs one ctest with just them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build
build_args=()
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  build_args+=(--sanitize)
  shift
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
fi
bash scripts/build.sh "${build_args[@]}"
cd "$dir"
# On CI the fuzz targets run for 30 s each before the suites, so the suites' summaries close the
# output (fuzz.sh finds the repository from its own path).
if [ "${CI:-}" = "true" ] && [ $# -eq 0 ]; then
  bash ../scripts/fuzz.sh "" 30
fi
common=(--output-on-failure --timeout 900)
if [ $# -gt 0 ]; then
  exec ctest "${common[@]}" -j "$(nproc)" "$@"
fi
status=0
ctest "${common[@]}" -j "$(nproc)" -LE catalogue || status=$?
ctest "${common[@]}" -L catalogue || status=$?
if [ "$status" -ne 0 ]; then
  echo "scripts/test.sh: a test run failed (see its summary above)" >&2
  exit "$status"
fi
