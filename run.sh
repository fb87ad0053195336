#!/usr/bin/env bash
# Builds the project and runs the main job: the command-line tool checks the sample project,
# and on a machine with a display the desktop program starts with it.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
tess_configure_and_build build
project=resources/sample.tpj
if [ -z "${DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=offscreen ./build/cli/tessarin-build --check "$project"
else
  ./build/cli/tessarin-build --check "$project"
  ./build/app/tessarin "$project"
fi
