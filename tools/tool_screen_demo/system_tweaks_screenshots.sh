#!/usr/bin/env bash
# Takes the system tweaks screenshots under Xvfb into docs/screenshots/: a GNOME session whose
# settings live in a keyfile GSettings store of a private home, with the file chooser, file
# manager and screenshot tool schemas written and compiled here, and a private session bus with
# a stand-in screen saver. One picture per tab: keep-awake
# during a timed run, the rescue tab after clearing the clipboard (with its banner).
# Usage: tools/tool_screen_demo/system_tweaks_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo screen_saver_standin >/dev/null
home=$(mktemp -d)
cleanup() {
  kill ${saver_pid:-} ${bus_pid:-} ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
# No usage-statistics question over the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
schemas=$home/schemas
mkdir -p "$schemas"
cat > "$schemas/org.gtk.gtk4.Settings.FileChooser.gschema.xml" <<'XML'
<schemalist>
  <schema id="org.gtk.gtk4.Settings.FileChooser" path="/org/gtk/gtk4/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
    <key name="sort-directories-first" type="b"><default>false</default></key>
  </schema>
</schemalist>
XML
cat > "$schemas/org.gnome.nautilus.gschema.xml" <<'XML'
<schemalist>
  <schema id="org.gnome.nautilus.preferences" path="/org/gnome/nautilus/preferences/">
    <key name="always-use-location-entry" type="b"><default>false</default></key>
  </schema>
</schemalist>
XML
cat > "$schemas/org.gnome.gnome-screenshot.gschema.xml" <<'XML'
<schemalist>
  <enum id="org.gnome.gnome-screenshot.file-types">
    <value nick="png" value="0"/>
    <value nick="jpg" value="1"/>
  </enum>
  <schema id="org.gnome.gnome-screenshot" path="/org/gnome/gnome-screenshot/">
    <key name="default-file-type" enum="org.gnome.gnome-screenshot.file-types"><default>'png'</default></key>
    <key name="auto-save-directory" type="s"><default>''</default></key>
  </schema>
</schemalist>
XML
glib-compile-schemas "$schemas"
export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile GSETTINGS_SCHEMA_DIR=$schemas
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
gsettings set org.gtk.gtk4.Settings.FileChooser show-hidden true
gsettings set org.gtk.gtk4.Settings.FileChooser sort-directories-first true
# A session bus of its own with a screen saver on it, so keep-awake mode can hold.
dbus-daemon --session --nofork --print-address=3 --address="unix:dir=$home/run" 3>"$home/bus-address" &
bus_pid=$!
for _ in $(seq 50); do [ -s "$home/bus-address" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$home/bus-address")
export DBUS_SESSION_BUS_ADDRESS
"$build/bin/screen_saver_standin" &
saver_pid=$!
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

shot() {
  local out=$1; shift
  DISPLAY=$display QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" mac-system-tweaks "$@" &
  local demo=$!
  sleep 6
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
shots=$root/docs/screenshots
shot "$shots/system-tweaks-menubar.png" --wait menubarSection
shot "$shots/system-tweaks-keep-awake.png" --click tweaksTab-1 --click caffeineDuration-1800 --wait caffeineStop
shot "$shots/system-tweaks-finder.png" --click tweaksTab-2 --wait finderSection
shot "$shots/system-tweaks-screenshot.png" --click tweaksTab-3 --wait screenshotSection
shot "$shots/system-tweaks-rescue.png" --click tweaksTab-4 --click rescueButton-clipboard --wait tweaksFeedbackBanner
