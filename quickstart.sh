#!/usr/bin/env bash
# On a fresh Debian machine: installs what is missing, builds docview and
# opens its own manual in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
if [ -x build/docview-manual ]; then
  exec build/docview-manual
fi
echo "built: build/docview-sim (the terminal viewer is not built yet)"
