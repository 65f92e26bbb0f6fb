#!/usr/bin/env bash
# screen_reader_bridge.sh APP STRINGS [PART]: runs the application on the real accessibility bus of
# a private X server and session bus, with a photo library of a few pictures and its photo overview
# open, and lets screen_reader_bridge.py walk its tree, press the overview's scenes and open two
# canvas tools with a picture (PART "scenes" or "canvases": only that half). Fails when the
# application dies or the walk fails.
set -u
app=$1
strings=$2
part=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
xpid=
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
mkdir -p "$home/config/orvanta" "$home/Pictures"
cat >"$home/config/orvanta/orvanta.ini" <<'EOF'
[General]
app.language=en
photos.library.consent=granted
usage.analytics.production.enabled.v2=false
EOF
/usr/bin/python3 "$here/screen_reader_bridge.py" --pictures "$home/Pictures" || exit 1

# Xvfb picks a free display and writes its number once it takes connections.
exec 3>"$home/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$home/xvfb.log" 2>&1 &
xpid=$!
exec 3>&-
for _ in $(seq 1 300); do
  [ -s "$home/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$home/display" ]; then
  echo "Xvfb did not start:"; cat "$home/xvfb.log"
  exit 1
fi

export DISPLAY=:$(head -n1 "$home/display") HOME=$home XDG_CONFIG_HOME=$home/config \
  XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run \
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 \
  NO_AT_BRIDGE=0 LANG=C.UTF-8
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/bus.log" 2>&1 &
  launcher=$!
  # The application starts once the accessibility bus answers.
  for _ in $(seq 1 300); do
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus --method org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$1" https://tandrel.app/open/photo-library-overview >"$HOME/app.log" 2>&1 &
  app=$!
  /usr/bin/python3 "$2" --walk --app "$1" --pid "$app" --strings "$3" --log "$HOME/app.log" \
    --picture "Screenshot 0.png" ${4:+--part "$4"}
  status=$?
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  kill "$launcher" 2>/dev/null
  wait "$launcher" 2>/dev/null
  exit $status' _ "$app" "$here/screen_reader_bridge.py" "$strings" "$part"
status=$?
if [ "$status" -ne 0 ]; then
  echo "application output:"; tail -n 40 "$home/app.log"
fi
exit "$status"
