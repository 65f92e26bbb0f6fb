#!/usr/bin/env bash
# Fills the home folder ($HOME, a private one such as scripts/screenshot makes) with junk of
# every kind the junk cleaner finds, and a project folder for its custom scan.
# Usage: HOME=/some/private/home tools/junk_home_seed.sh
set -euo pipefail
: "${HOME:?}"
put() { # put PATH KILOBYTES
  mkdir -p "$(dirname "$HOME/$1")"
  head -c "$(($2 * 1024))" /dev/zero > "$HOME/$1"
}
put .cache/thumbnails/large/a1.png 2900
put .cache/org.mozilla.firefox/cache2/entries/0A1B 6400
put .cache/com.example.Viewer/index.db 820
put .cache/fontconfig/cache-1 340
put .cache/pip/http/wheels/numpy.whl 12800
put .local/state/gnome-shell/crash/shell.crash 180
put .local/state/app/sync.log 96
put .local/state/app/old/sync.1.log 410
# The trash is the desktop's: $XDG_DATA_HOME/Trash.
trash=${XDG_DATA_HOME:-$HOME/.local/share}/Trash
trash=${trash#"$HOME"/}
put "$trash/files/holiday-draft.odt" 1500
put "$trash/files/old screenshots/shot-1.png" 4200
mkdir -p "$HOME/$trash/info"
for entry in holiday-draft.odt "old screenshots"; do
  printf '[Trash Info]\nPath=%s/Documents/%s\nDeletionDate=2026-12-01T10:00:00\n' "$HOME" "${entry// /%20}" \
    > "$HOME/$trash/info/$entry.trashinfo"
done
put Downloads/debian-12.8.0-amd64-netinst.iso 9000
put Downloads/Editor-2.4.dmg 5200
put Downloads/report.pdf.part 700
put Downloads/video.mp4.crdownload 2300
put .npm/_cacache/content-v2/sha512/ab/cd 3100
put .cargo/registry/cache/index.crates.io/serde-1.0.crate 640
put .gradle/caches/modules-2/files-2.1/lib.jar 5600
put Projects/web/dist/bundle.js 860
put Projects/web/node_modules/.cache/babel/x.json 1200
put Projects/web/npm-debug.log 44
put Projects/app/build/intermediates/classes.dex 2400
put Projects/app/.DS_Store 6
put Projects/app/notes.txt.swp 12
put Projects/Setup-old.pkg 3300
