#!/usr/bin/env bash
# Runs the demo game in a real JVM, laid out as the patched package lays it out: the
# runtime, the loader stub and the game's 32-bit library in one directory, the Java
# class loading the stub from there. Usage: demo/run.sh [BUILD_DIR] (default build/x86_64).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build/x86_64}" && pwd)
java_home=${RAVIX_DEMO_JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}
dir=$build/demo
mkdir -p "$dir/classes"
cp "$build/lib/libravix.so" "$build/lib/libravixstub.so" "$build/lib/libdemogl.so" "$build/guest/libdemo_arm32.so" "$dir/"
"$java_home/bin/javac" -d "$dir/classes" "$root"/demo/*.java
echo "demo: running demo.Game with the game's natives in $dir/libdemo_arm32.so"
# The JVM's signal-chaining library lets the runtime's fault handler live beside the
# JVM's; the Java heap stays above the 32-bit guest window.
LD_PRELOAD="$java_home/lib/libjsig.so" "$java_home/bin/java" -XX:HeapBaseMinAddress=4g \
  -cp "$dir/classes" demo.Game "$dir"
