#!/usr/bin/env bash
# The helper and the application as built, in a private home under Xvfb: without a tray
# the application's launch fails; with trayer the launch starts the helper, a later start
# forwards "configure", and the menu's quit ends the application and then the helper.
# Usage: helper_end_to_end.sh APP HELPER
set -u
app=$1 helper=$2
for tool in Xvfb trayer xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 77; }
done
home=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done; rm -rf "$home"; }
trap cleanup EXIT
mkdir -p -m 700 "$home/run"
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_CACHE_HOME=$home/cache
export XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS
socket=$XDG_RUNTIME_DIR/pexilon-menubar-$(id -u)
fail() { echo "FAILED: $*"; exit 1; }
wait_for() { # seconds, command...
  local limit=$(( $1 * 10 )); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}
helper_running() { pgrep -u "$(id -u)" -f "^$helper( |\$)" >/dev/null; }
app_running() { pgrep -u "$(id -u)" -f "^$app( |\$)" >/dev/null; }
helper_windows() { xdotool search --onlyvisible --class pexilon-menubar-helper 2>/dev/null | wc -l; }
app_shown() { xdotool search --onlyvisible --pid "$app_pid" >/dev/null 2>&1; }
icon_shown() { [ "$(helper_windows)" -gt 0 ]; }

# Xvfb picks a free display and names it when ready: a fixed number may be another run's.
exec 3> "$home/display"
Xvfb -displayfd 3 -screen 0 800x500x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
exec 3>&-
wait_for 30 test -s "$home/display" || fail "Xvfb did not start"
DISPLAY=:$(head -n 1 "$home/display")
export DISPLAY

# The application starts its helper at start-up when the setting is on.
mkdir -p "$XDG_CONFIG_HOME/orvanta"
printf '[General]\nmac.menubar.enabled=true\nmac.menubar.metric=disk\n' > "$XDG_CONFIG_HOME/orvanta/orvanta.ini"

# 1. No tray: the helper says so and ends; the application turns the setting off.
"$app" & pids+=($!); app_pid=$!
wait_for 30 grep -q 'mac.menubar.enabled=false' "$XDG_CONFIG_HOME/orvanta/orvanta.ini" \
  || fail "a launch without a tray was not reported as failed"
helper_running && fail "the helper runs without a tray"
kill "$app_pid"; wait "$app_pid" 2>/dev/null
echo "no tray: launch reported failed"

# 2. With a tray the launch starts the helper.
# The tray is the test's own scaffolding: one that ends before its panel shows is started again,
# and its messages are kept for the failure.
tray_up() { xdotool search --name panel >/dev/null 2>&1; }
for attempt in 1 2 3; do
  trayer --edge top --align left --widthtype request --height 32 >>"$home/trayer.log" 2>&1 & tray_pid=$!
  pids+=($tray_pid)
  wait_for 30 sh -c "xdotool search --name panel >/dev/null 2>&1 || ! kill -0 $tray_pid 2>/dev/null"
  tray_up && break
  kill "$tray_pid" 2>/dev/null
  echo "tray attempt $attempt ended:"; cat "$home/trayer.log"
done
tray_up || fail "the tray did not start"
sed -i 's/mac.menubar.enabled=false/mac.menubar.enabled=true/' "$XDG_CONFIG_HOME/orvanta/orvanta.ini"
"$app" & pids+=($!); app_pid=$!
wait_for 30 test -S "$socket" || fail "the launch did not start the helper"
wait_for 30 helper_running || fail "no helper process"
echo "launch started the helper"

# 3. A later start hands "configure" over and ends; the running helper stores the metric.
"$helper" "pexilon-menubar://configure?language=en&metric=networkCPU" || fail "the forwarding start failed"
settings=$XDG_CONFIG_HOME/pexilon-menubar-helper/settings.ini
wait_for 30 grep -q 'mac.menubar.metric=networkCPU' "$settings" || fail "configure did not change the metric"
[ "$(pgrep -u "$(id -u)" -fc "^$helper( |\$)")" -eq 1 ] || fail "more than one helper"
echo "configure changed the metric"

# 4. The menu's quit (the last item) asks the application to quit, then the helper ends.
# On a busy machine the application's window and the icon in the tray come late: the window
# may then cover the tray after it was raised, or the click find no icon yet.
wait_for 30 app_shown || fail "the application shows no window"
wait_for 30 icon_shown || fail "the tray shows no icon of the helper"
for window in $(xdotool search --name panel); do xdotool windowraise "$window"; done
geometry=$(xdotool search --onlyvisible --class pexilon-menubar-helper getwindowgeometry 2>/dev/null \
  | awk '/Position/{split($2,p,",")} /Geometry/{split($2,s,"x"); print p[1]+int(s[1]/2), p[2]+int(s[2]/2); exit}')
read -r x y <<< "$geometry"
windows=$(helper_windows)
xdotool mousemove "$x" "$y" click 1
menu_open() { [ "$(helper_windows)" -gt "$windows" ]; }
wait_for 30 menu_open || fail "the menu did not open"
xdotool key Up Return
wait_for 30 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "the application did not quit"
wait_for 30 bash -c "! pgrep -u $(id -u) -f '^$helper( |\$)' >/dev/null" || fail "the helper did not end after the application"
echo "quit ended the application, then the helper"
