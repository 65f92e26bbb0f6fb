#!/usr/bin/env bash
# Fills a private home ($HOME, such as scripts/screenshot makes) with old disposable files for the
# health check: cache files, logs and installers in Downloads, a month old.
# Usage: HOME=/some/private/home tools/health_check_home_seed.sh
set -euo pipefail
: "${HOME:?}"
cache=${XDG_CACHE_HOME:-$HOME/.cache}
put() { # put PATH KILOBYTES (a path starting with "cache/" goes to the cache folder)
  local target=$HOME/$1
  case $1 in cache/*) target=$cache/${1#cache/} ;; esac
  mkdir -p "$(dirname "$target")"
  head -c "$(($2 * 1024))" /dev/zero > "$target"
  touch -d "30 days ago" "$target"
}
put Downloads/libreoffice-24.8.iso 3400
put Downloads/driver-setup.pkg 820
put Downloads/report-2025-10.log 96
put cache/org.example.viewer/thumbs.db 1500
put cache/org.example.editor/index.bin 640
put .local/state/org.example.sync/sync.log 240
put .local/state/org.example.sync/crash-1102.crash 48
