#!/usr/bin/env bash
# Checks that a shared library defines exactly the given dynamic symbols.
# Usage: check_exports.sh READELF LIBRARY SYMBOL...
set -eu
readelf=$1 lib=$2; shift 2
got=$("$readelf" --dyn-syms --wide "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $5 != "LOCAL" && $8 != "" {print $8}' | sed 's/@.*//' | sort -u)
want=$(printf '%s\n' "$@" | sort -u)
echo "exports of $lib:"; echo "$got"
[ "$got" = "$want" ] || { echo "expected exactly: $*"; exit 1; }
