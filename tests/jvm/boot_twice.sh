#!/usr/bin/env bash
# The runtime started again during and after its boot: the nested start on the booting
# thread returns at once without a log line; the other thread's start waits for the
# boot, logs the start line again and loads nothing.
# Usage: boot_twice.sh WORKDIR RUNTIME STUB GUEST_LIBRARY RUN_JVM...
set -u
work=$1 runtime=$2 stub=$3 guest=$4; shift 4
rm -rf "$work"; mkdir -p "$work"
cp "$runtime" "$work/libravix.so"
cp "$stub" "$work/libravixstub1.so"
cp "$stub" "$work/libravixstub2.so"
cp "$guest" "$work/libtwice_arm32.so"
out="$work/out.log"
"$@" --line "BootTwice: nested start returned" --line "BootTwice: boot returned" \
  --line "BootTwice: other thread's start returned" --line "libtwice.so JNI_OnLoad -> 10006" \
  -- ravixtest.BootTwice "$work" >"$out" 2>&1
status=$?
cat "$out"
[ $status = 0 ] || exit 1
# Log lines in order: start, the whole boot, then the other thread's start, once more.
starts=$(grep -c "ravix: starting, native dir $work\$" "$out")
loads=$(grep -c "loaded libtwice.so at " "$out")
last_boot=$(grep -n "dynreg: registered" "$out" | head -n 1 | cut -d: -f1)
second=$(grep -n "ravix: starting, native dir $work\$" "$out" | sed -n 2p | cut -d: -f1)
[ "$starts" = 2 ] || { echo "boot_twice.sh: $starts start lines, expected 2"; exit 1; }
[ "$loads" = 1 ] || { echo "boot_twice.sh: library loaded $loads times"; exit 1; }
[ -n "$last_boot" ] && [ "$second" -gt "$last_boot" ] || { echo "boot_twice.sh: second start line before the boot ended"; exit 1; }
echo "boot_twice.sh: ok"
