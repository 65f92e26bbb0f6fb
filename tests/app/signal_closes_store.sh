#!/usr/bin/env bash
# Ends the running application with SIGTERM, then with SIGINT: each time it must leave through
# its quit path with status 0 and close the history store, which folds the write-ahead log back
# into the database (no "-wal" file is left behind).
set -u
app=$1
for signal in TERM INT; do
  home=$(mktemp -d)
  mkdir -m 700 "$home/run"
  store=$home/data/orvanta/history.sqlite
  HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run "$app" &
  pid=$!
  for _ in $(seq 1 300); do
    [ -e "$store-wal" ] && break
    sleep 0.1
  done
  if [ ! -e "$store-wal" ]; then
    echo "SIG$signal: the store has no write-ahead log while the application runs"
    kill -KILL "$pid"; rm -rf "$home"; exit 1
  fi
  kill -"$signal" "$pid"
  wait "$pid"
  status=$?
  left=$([ -e "$store-wal" ] && echo yes || echo no)
  rm -rf "$home"
  echo "SIG$signal: status $status, write-ahead log left: $left"
  [ "$status" -eq 0 ] && [ "$left" = no ] || exit 1
done
