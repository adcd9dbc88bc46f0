#!/usr/bin/env bash
# On a fresh Debian machine: installs what is missing, builds docview and
# opens its own manual in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what the manual needs; ./run-tests.sh builds the rest.
cmake --build build --target docview_manual
exec build/docview-manual
