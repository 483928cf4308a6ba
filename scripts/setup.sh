#!/usr/bin/env bash
# Installs every package the project needs (list in scripts/packages.txt) and unpacks
# the arm64 dynarmic and JDK packages for the aarch64 build. Idempotent.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo_cmd=""; [ "$(id -u)" = 0 ] || sudo_cmd="sudo"

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $sudo_cmd dpkg --add-architecture arm64
  updated=""
fi
mapfile -t wanted < <(grep -v '^\s*#' "$root/scripts/packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# A comma-decimal locale for the locale-independence tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  $sudo_cmd sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  $sudo_cmd locale-gen >/dev/null
fi

# arm64 packages that cannot be installed beside their amd64 twins: download and unpack.
deps="$root/build/deps-arm64"
mkdir -p "$deps/debs"
unpack() {   # package stamp
  local pkg=$1 stamp="$deps/.$1.done"
  [ -e "$stamp" ] && return 0
  (cd "$deps/debs" && rm -f "${pkg%%:*}"_*.deb && apt-get download -q "$pkg" >/dev/null)
  dpkg -x "$deps/debs/${pkg%%:*}"_*.deb "$deps/root"
  touch "$stamp"
}
for p in libdynarmic6:arm64 libdynarmic-dev:arm64 openjdk-17-jre-headless:arm64 openjdk-17-jdk-headless:arm64; do
  if ! unpack "$p" 2>/dev/null; then
    $sudo_cmd apt-get update -q >/dev/null
    unpack "$p"
  fi
done
jdk="$deps/root/usr/lib/jvm/java-17-openjdk-arm64"
if [ -d "$jdk" ] && [ ! -e "$jdk/lib/jvm.cfg" ] || [ -L "$jdk/lib/jvm.cfg" ] && [ ! -e "$jdk/lib/jvm.cfg" ]; then
  rm -f "$jdk/lib/jvm.cfg"
  ln -s "$deps/root/etc/java-17-openjdk/jvm-arm64.cfg" "$jdk/lib/jvm.cfg"
fi
echo "setup: ready"
