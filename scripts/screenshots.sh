#!/usr/bin/env bash
# Saves PNG pictures of the desktop's windows (main window with the queue's progress bars and the
# history with a finished, a stopped and a failed row, the completion alert, the options,
# category, delete and about dialogs, the profile editor, the filter dialogs, the preview panel,
# and the new-conversion wizard at its first size, made larger with its preview, and on its
# filter page previewing a flip) into a folder, the repository's docs/screenshots unless another
# is given, running the real program code under a virtual X display.
# Usage: scripts/screenshots.sh [OUTPUT-FOLDER]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
bash scripts/install-deps.sh
bash scripts/build.sh
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x800x24" build/tests/velocast-screenshots "$out" "$PWD"
