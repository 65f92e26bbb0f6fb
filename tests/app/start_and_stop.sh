#!/usr/bin/env bash
# Starts the application in a private home, lets it run for 3 s, then stops it.
set -u
app=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
XDG_RUNTIME_DIR=$home/run timeout 3 "$app"
status=$?
if [ "$status" -eq 124 ]; then
  echo "application ran until stopped"
  exit 0
fi
echo "application ended on its own with status $status"
exit 1
