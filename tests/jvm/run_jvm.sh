#!/usr/bin/env bash
# Runs one JVM test process the way the runtime expects its JVM to be started and checks
# its outcome. Usage:
#   run_jvm.sh JAVA_HOME EMULATOR CLASSPATH [--exit N] [--line TEXT]... [--no-line TEXT]...
#              [--match ERE]... -- MAIN [ARGS...]
# EMULATOR is "-" for a native JVM. Fails on any JNI warning or error of -Xcheck:jni, on
# an exit status other than the expected one (default 0), on a missing expected line
# (--line: a fixed string; --match: an extended regular expression) and on a line that
# must not be there.
set -u
java_home=$1 emulator=$2 classpath=$3; shift 3
want_exit=0; lines=(); absent=(); patterns=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case $1 in
    --exit) want_exit=$2; shift 2 ;;
    --line) lines+=("$2"); shift 2 ;;
    --no-line) absent+=("$2"); shift 2 ;;
    --match) patterns+=("$2"); shift 2 ;;
    *) echo "run_jvm.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
shift
jsig="$java_home/lib/libjsig.so"
opts=(-Xcheck:jni -XX:HeapBaseMinAddress=4g -Xshare:auto -cp "$classpath")
out=$(mktemp)
if [ "$emulator" = "-" ]; then
  LD_PRELOAD="$jsig" "$java_home/bin/java" "${opts[@]}" "$@" >"$out" 2>&1
else
  "$emulator" -E LD_PRELOAD="$jsig" "$java_home/bin/java" "${opts[@]}" "$@" >"$out" 2>&1
fi
status=$?
cat "$out"
fail=0
if [ "$status" != "$want_exit" ]; then echo "run_jvm.sh: exit status $status, expected $want_exit"; fail=1; fi
if grep -nE 'WARNING in native method|WARNING: JNI local refs|Warning: .*JNI|JNI (WARNING|ERROR)|FATAL ERROR in native method|handler modified' "$out"; then
  echo "run_jvm.sh: the JNI checker complained"; fail=1
fi
for l in ${lines[@]+"${lines[@]}"}; do
  grep -qF -- "$l" "$out" || { echo "run_jvm.sh: missing line: $l"; fail=1; }
done
for p in ${patterns[@]+"${patterns[@]}"}; do
  grep -qE -- "$p" "$out" || { echo "run_jvm.sh: no line matches: $p"; fail=1; }
done
for l in ${absent[@]+"${absent[@]}"}; do
  if grep -qF -- "$l" "$out"; then echo "run_jvm.sh: unexpected line: $l"; fail=1; fi
done
rm -f "$out"
exit $fail
