#!/usr/bin/env bash
# Library initializers booted in a real JVM three ways, interpreted, with RAVIX_NOINTERP
# and with RAVIX_INTERP_STEPALL: every library's INITHASH line must be the same in all
# three, and each way's interpreter report line for the known initializer as expected.
# Usage: interp_inithash.sh WORKDIR RUNTIME GUEST_LIBRARY... -- RUN_JVM...
set -u
work=$1 runtime=$2; shift 2
rm -rf "$work"; mkdir -p "$work"
cp "$runtime" "$work/libravix.so"
while [ "$1" != "--" ]; do cp "$1" "$work/"; shift; done
shift
fail=0
run() {  # run NAME REPORT_LINE [VAR=VALUE]
  local name=$1 report=$2; shift 2
  env RAVIX_INITHASH=1 "$@" "${jvm[@]}" --line "LoadRuntime: loaded" --line "$report" \
    -- ravixtest.LoadRuntime "$work/libravix.so" >"$work/$name.log" 2>&1 || { cat "$work/$name.log"; fail=1; }
  grep -oE 'INITHASH [^ ]+ [0-9a-f]{16}$' "$work/$name.log" | sort >"$work/$name.hash"
}
jvm=("$@")
run interp "libinterpknown.so: interp 16 insns, 1 via JIT step, 1 JIT calls"
run nointerp "libinterpknown.so: interp 0 insns, 0 via JIT step, 0 JIT calls" RAVIX_NOINTERP=1
run stepall "libinterpknown.so: interp 12 insns, 12 via JIT step, 0 JIT calls" RAVIX_INTERP_STEPALL=1
libs=$(ls "$work" | grep -c '_arm32\.so$')
for name in interp nointerp stepall; do
  lines=$(wc -l <"$work/$name.hash")
  [ "$lines" = "$libs" ] || { echo "interp_inithash.sh: $name: $lines INITHASH lines for $libs libraries"; fail=1; }
done
cat "$work/interp.hash"
cmp -s "$work/interp.hash" "$work/nointerp.hash" || { echo "interp_inithash.sh: RAVIX_NOINTERP hashes differ"; diff "$work/interp.hash" "$work/nointerp.hash"; fail=1; }
cmp -s "$work/interp.hash" "$work/stepall.hash" || { echo "interp_inithash.sh: RAVIX_INTERP_STEPALL hashes differ"; diff "$work/interp.hash" "$work/stepall.hash"; fail=1; }
grep -E 'libinterpinit\.so: interp [1-9]' "$work/interp.log" || { echo "interp_inithash.sh: libinterpinit was not interpreted"; fail=1; }
[ $fail = 0 ] && echo "interp_inithash.sh: ok"
exit $fail
