#!/usr/bin/env bash
# Builds the project and runs the main job: the command-line tool builds the sample project
# into every output beside a copy of it and prints where they are; on a machine with a
# display the desktop program then starts with the sample.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
tess_configure_and_build build
out=build/sample-outputs
rm -rf "$out"
mkdir -p "$out"
cp resources/sample.tpj "$out/"
project="$out/sample.tpj"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
./build/cli/tessarin-build --check "$project"
echo "Building every output of the sample project:"
status=0
./build/cli/tessarin-build "$project" --format all || status=$?
echo "Outputs are in $(cd "$out" && pwd)"
if [ -n "${DISPLAY:-}" ]; then
  ./build/app/tessarin resources/sample.tpj
fi
exit $status
