#!/usr/bin/env bash
# Configures and builds Tavelin in build/ (Release); arguments are passed to
# the build, e.g. --target tavelin. Says nothing when everything is up to
# date: only what is really built, warnings and errors are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
# The lines make and moc print for every target, changed or not.
routine='^(\[ *[0-9]+%\] (Built target|Automatic MOC for target) '
routine+='|Consolidate compiler generated dependencies of target )'
cmake --build build -j"$(nproc)" "$@" 2>&1 | { grep -Ev "$routine" || true; }
