#!/usr/bin/env bash
# Regenerates the program's manual: writes resources/tessarin.tpj with the manual generator,
# builds it into compiled help with tessarin-build in a temporary folder, and puts the result
# beside it as resources/tessarin.chm, the file the Help command opens.
#     tools/manual/build-manual.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."
build=${1:-build}
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=offscreen
"$build/tools/manual/tessarin-makemanual" resources/tessarin.tpj
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp resources/tessarin.tpj "$work/"
"$build/cli/tessarin-build" "$work/tessarin.tpj" --format chm
cp "$work/tessarin.chm" resources/tessarin.chm
echo "resources/tessarin.chm"
