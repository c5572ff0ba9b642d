#!/usr/bin/env bash
# Makes docs/window.png, the README's picture of the entry page, by running
# the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
# The tool is part of the everyday tree build/.
scripts/setup.sh bplg_screenshot
QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/tools/screenshot/bplg_screenshot "$PWD/docs/window.png"
echo "docs/window.png"
