#!/usr/bin/env bash
# Takes the text diff screenshots under Xvfb into docs/screenshots/: two versions of a
# configuration file with Chinese comments, compared unified and side by side, and a text one
# line past the limit with its error.
# Usage: tools/tool_screen_demo/text_diff_screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-${ORVANTA_BUILD_DIR:-$root/build}}
cmake --build "$build" --target tool_screen_demo >/dev/null
home=$(mktemp -d)
cleanup() {
  kill ${xvfb_pid:-} 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -m 700 "$home/run"
# No usage-statistics question over the screen.
mkdir -p "$home/config/orvanta"
printf '[General]\nusage.analytics.production.enabled.v2=false\n' > "$home/config/orvanta/orvanta.ini"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1440x900x24 -nolisten tcp &
xvfb_pid=$!
sleep 1

original='# 服务配置
[server]
# 监听端口
port = 8080
host = 0.0.0.0
# 工作线程数
workers = 4

[log]
# 日志级别
level = info
path = /var/log/app.log'
modified='# 服务配置
[server]
# 监听端口
port = 9090
host = 0.0.0.0
# 工作线程数（按核心数）
workers = 8
timeout = 30

[log]
# 日志级别
level = debug'

shot() {
  local out=$1; shift
  DISPLAY=$display HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
  XDG_RUNTIME_DIR=$home/run QT_QPA_PLATFORM=xcb "$build/bin/tool_screen_demo" text-diff "$@" 2> "$home/demo.log" &
  local demo=$!
  for _ in $(seq 600); do
    grep -q "all steps done" "$home/demo.log" && break
    sleep 0.1
  done
  sleep 0.8
  DISPLAY=$display import -window root "$out"
  kill "$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
  echo "wrote $out"
}
compared=(--set "text-diff-original=$original" --set "text-diff-modified=$modified" --click text-diff-run
  --wait text-diff-lines)
shot "$root/docs/screenshots/text-diff-unified.png" "${compared[@]}" --show text-diff-lines
shot "$root/docs/screenshots/text-diff-side-by-side.png" "${compared[@]}" --click text-diff-mode-1 --show text-diff-lines
# One line past the limit: the comparison ends in the inline error.
long=$(seq 20001)
shot "$root/docs/screenshots/text-diff-too-large.png" --set "text-diff-original=$long" \
  --set "text-diff-modified=$modified" --click text-diff-run --wait text-diff-error --show text-diff-error
