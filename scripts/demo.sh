#!/usr/bin/env bash
# Sets up, builds the x86_64 runtime and runs the main job.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/x86_64" -G Ninja >/dev/null
ninja -C "$root/build/x86_64"
echo "demo: the runtime is built (build/x86_64/lib/libravix.so); the end-to-end demo game is not there yet."
