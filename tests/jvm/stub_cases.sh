#!/usr/bin/env bash
# Loader-stub cases in one JVM process: no runtime beside the stub, an own path of 1008
# characters (bare-name fall-back, nothing found), a runtime without ravix_start, an own
# path of exactly 1007 characters, and two stub copies beside one runtime.
# Usage: stub_cases.sh WORKDIR STUB FAKE_WITH_START FAKE_WITHOUT_START RUN_JVM...
set -eu
work=$1 stub=$2 fake=$3 nostart=$4; shift 4
rm -rf "$work"; mkdir -p "$work"
put() { mkdir -p "$1"; cp "$stub" "$1/libravixstub.so"; }
# A directory whose stub path is exactly N characters long.
long_dir() {
  local n=$1 d="$work/long$1" name="libravixstub.so"
  local pad=$(( n - ${#d} - 1 - ${#name} - 1 ))
  while [ "$pad" -gt 200 ]; do d="$d/$(printf '%0200d' 0)"; pad=$((pad - 201)); done
  d="$d/$(printf "%0${pad}d" 0)"
  echo "$d"
}
alone="$work/alone"; put "$alone"
l1008=$(long_dir 1008); put "$l1008"; cp "$fake" "$l1008/libravix.so"
nost="$work/nostart"; put "$nost"; cp "$nostart" "$nost/libravix.so"
l1007=$(long_dir 1007); put "$l1007"; cp "$fake" "$l1007/libravix.so"
ok="$work/ok"; put "$ok"; cp "$stub" "$ok/libravixstub2.so"; cp "$fake" "$ok/libravix.so"
[ ${#l1007} -eq $((1007 - 16)) ] && [ ${#l1008} -eq $((1008 - 16)) ] || { echo "bad long paths"; exit 1; }
exec "$@" \
  --line "LoadStub: refused $alone/libravixstub.so" \
  --line "stub: cannot load runtime: " \
  --line "LoadStub: refused $l1008/libravixstub.so" \
  --line "stub: no ravix_start" \
  --line "LoadStub: refused $nost/libravixstub.so" \
  --line "fake ravix_start call 1 from $l1007/libravix.so vm set" \
  --line "LoadStub: loaded $l1007/libravixstub.so" \
  --line "fake ravix_start call 1 from $ok/libravix.so vm set" \
  --line "fake ravix_start call 2 from $ok/libravix.so vm set" \
  --line "LoadStub: loaded $ok/libravixstub2.so" \
  -- ravixtest.LoadStub "$alone/libravixstub.so" "$l1008/libravixstub.so" "$nost/libravixstub.so" \
     "$l1007/libravixstub.so" "$ok/libravixstub.so" "$ok/libravixstub2.so"
