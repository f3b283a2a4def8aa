#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# Usage: scripts/test.sh [--sanitize] [ctest arguments...]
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
ctest --output-on-failure -j "$(nproc)" --timeout 900 "$@"

# On CI the fuzz targets run for 30 s each once the suites have passed (from the build folder the
# suites ran in; fuzz.sh finds the repository from its own path).
if [ "${CI:-}" = "true" ]; then
  bash ../scripts/fuzz.sh "" 30
fi
