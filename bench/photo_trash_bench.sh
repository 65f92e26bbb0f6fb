#!/usr/bin/env bash
# Times the photo library's delete action on a generated library against "gio trash" on as
# many files, into a private trash ($XDG_DATA_HOME in a temporary folder, never the user's).
# Prints seconds, the ratio ours/peer and the restorable entries. Not run by ctest.
#
#   bench/photo_trash_bench.sh [--files N] [--build DIR]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVANTA_BUILD_DIR:-$root/build}
files=1000
while [ $# -gt 0 ]; do
  case "$1" in
    --files) files=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--files N] [--build DIR]" >&2; exit 2 ;;
  esac
done
command -v gio >/dev/null || { echo "missing gio: install libglib2.0-bin" >&2; exit 1; }
ORVANTA_BUILD_DIR=$build "$root/scripts/build" photo_trash_bench
work=$(mktemp -d "${TMPDIR:-/tmp}/photo-trash-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/cache"
XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache QT_QPA_PLATFORM=offscreen \
  "$build/bin/photo_trash_bench" "$work" "$files"
