#!/usr/bin/env bash
# Builds the project and runs the main job: checks the sample project with the command-line tool.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
tess_configure_and_build build
if [ -z "${DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
./build/cli/tessarin-build --check tests/data/model/example.tpj
