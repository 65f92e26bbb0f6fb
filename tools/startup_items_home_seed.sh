#!/usr/bin/env bash
# Fills a private home ($HOME and $XDG_CONFIG_HOME, such as the screenshot scripts make) with the
# user's own login items: autostart entries (one protected by its phase key, two switched off, by
# name and by key) and a user service. The machine's own autostart entries are listed beside them.
# Usage: HOME=/some/private/home XDG_CONFIG_HOME=/some/private/home/config tools/startup_items_home_seed.sh
set -euo pipefail
: "${HOME:?}"
config=${XDG_CONFIG_HOME:-$HOME/.config}
autostart=$config/autostart
units=$config/systemd/user
mkdir -p "$autostart" "$units"
entry() { # entry FILE NAME EXEC [EXTRA LINE]
  { printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s\n' "$2" "$3"; [ -z "${4:-}" ] || printf '%s\n' "$4"; } \
    > "$autostart/$1"
}
entry clash-verge.desktop "Clash Verge" "/opt/clash-verge/bin/clash-verge --silent"
entry com.dropbox.Client.desktop "Dropbox" "env GDK_BACKEND=x11 /opt/dropbox/dropbox"
entry org.example.NotesSync.desktop "Notes Sync" "/opt/notes/bin/notes-sync --tray"
entry org.example.SessionKeyring.desktop "Session Keyring" "/usr/bin/session-keyring --start" \
  "X-GNOME-Autostart-Phase=PreDisplayServer"
entry com.valvesoftware.Steam.desktop.disabled "Steam" "/usr/games/steam -silent"
entry spotify.desktop "Spotify" "/usr/bin/spotify --minimized" "Hidden=true"
# A name in the interface's language and one that starts outside Latin-1.
entry nextcloud.desktop "Nextcloud Desktop Sync" "/usr/bin/nextcloud --background" "Name[de]=Nextcloud-Synchronisation"
entry ulku-notes.desktop "Ülkü Notes 📝" "/opt/notes/bin/notes" "Hidden=true"
cat > "$units/photo-backup.service" <<UNIT
[Unit]
Description=Photo backup

[Service]
ExecStart=/opt/photo-backup/bin/photo-backup --watch

[Install]
WantedBy=default.target
UNIT
