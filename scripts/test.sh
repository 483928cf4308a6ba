#!/usr/bin/env bash
# Sets up, builds both architectures and runs every test (x86_64 also with UBSan, and its
# concurrency tests with ThreadSanitizer); prints one summary line per build and a closing
# total. This is what CI runs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh || exit 1
jobs=$(nproc)
total_pass=0 total_fail=0 summaries=()

run_build() {   # name, build dir, extra cmake args...
  local name=$1 dir=$2; shift 2
  local log="$dir/ctest.log"
  mkdir -p "$dir"
  if ! cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"; summaries+=("$name: configure failed"); total_fail=$((total_fail + 1)); return
  fi
  if ! ninja -C "$dir" ${BUILD_TARGETS:-} >"$dir/build.log" 2>&1; then
    tail -n 60 "$dir/build.log"; summaries+=("$name: build failed"); total_fail=$((total_fail + 1)); return
  fi
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 900 ${CTEST_ARGS:-} >"$log" 2>&1
  cat "$log"
  local pass fail
  pass=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log")
  fail=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Timeout|Not Run)' "$log")
  total_pass=$((total_pass + pass)); total_fail=$((total_fail + fail))
  summaries+=("$name: $pass passed, $fail failed")
}

start=$(date +%s)
run_build x86_64 "$root/build/x86_64"
run_build ubsan "$root/build/ubsan" -DRAVIX_UBSAN=ON
# ThreadSanitizer over the concurrency tests of threads, thunks and exclusive stores.
BUILD_TARGETS="test_pthread test_hle" CTEST_ARGS="-R ^(pthread|hle)$" run_build tsan "$root/build/tsan" -DRAVIX_TSAN=ON
run_build aarch64 "$root/build/aarch64" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake"
echo
for s in "${summaries[@]}"; do echo "$s"; done
echo "time: $(( $(date +%s) - start )) s"
echo "total: $total_pass passed, $total_fail failed"
[ "$total_fail" = 0 ]
