#!/usr/bin/env bash
# Fills the home folder ($HOME, a private one such as scripts/screenshot makes) with user
# applications and the leftovers the app uninstaller finds for them.
# Usage: HOME=/some/private/home tools/app_uninstaller_home_seed.sh
# For a partial result, mark "~/Applications/Viewer.AppImage" and "$XDG_CONFIG_HOME/Viewer" immutable
# (chattr +i) before uninstalling Viewer, and clear the mark afterwards.
set -euo pipefail
: "${HOME:?}"
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
cache=${XDG_CACHE_HOME:-$HOME/.cache}
state=${XDG_STATE_HOME:-$HOME/.local/state}
put() { # put PATH KILOBYTES
  mkdir -p "$(dirname "$1")"
  head -c "$(($2 * 1024))" /dev/urandom > "$1"
}
mkdir -p "$HOME/Applications" "$data/applications"
# AppImages: logical sizes without the disk space.
truncate -s 1260M "$HOME/Applications/Studio Canvas.AppImage"
truncate -s 1480M "$HOME/Applications/Viewer.AppImage"
chmod +x "$HOME/Applications/"*.AppImage
put "$config/Viewer/settings.json" 12
put "$cache/Viewer/thumbnails.db" 38400
put "$data/Viewer/library.sqlite" 9600
put "$state/Viewer/viewer.log" 420
put "$cache/Studio Canvas/brushes.cache" 5120
# A desktop entry of the user's.
cat > "$data/applications/org.example.Notes.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Quick Notes
Exec=quick-notes
Icon=text-editor
ENTRY
put "$config/org.example.Notes/notes.conf" 4
put "$cache/org.example.Notes/index" 2100
