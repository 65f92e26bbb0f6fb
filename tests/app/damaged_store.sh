#!/usr/bin/env bash
# Starts the application over a damaged history store: it must print the fatal
# message and end with a non-zero status instead of showing a window.
set -u
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
mkdir -p "$home/data/orvanta"
head -c 16384 /dev/urandom > "$home/data/orvanta/history.sqlite"
err=$(HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
      XDG_RUNTIME_DIR=$home/run timeout 20 "$app" 2>&1 >/dev/null)
status=$?
echo "status $status: $err"
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || exit 1
grep -q '^Unable to create local history store: ' <<<"$err" || exit 1
