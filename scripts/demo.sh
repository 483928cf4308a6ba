#!/usr/bin/env bash
# Sets up, builds the x86_64 runtime and runs the demo game in a real JVM.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/x86_64" -G Ninja >/dev/null
ninja -C "$root/build/x86_64"
bash "$root/demo/run.sh" "$root/build/x86_64"
