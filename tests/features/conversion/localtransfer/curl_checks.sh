#!/usr/bin/env bash
# Drives the LAN transfer test host with curl: page headers, refusals, an upload and a download.
# usage: curl_checks.sh LOCAL_TRANSFER_TESTHOST
set -euo pipefail
testhost=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [[ -n $pid ]] && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/testhost.sh"

head -c 2000000 /dev/urandom > x
printf '中文内容' > 中文.txt
mkdir out
start_testhost "$testhost" --folder "$work/out" 中文.txt
base=http://127.0.0.1:$port

curl -sD headers -o page.html "$base/?session=$code"
grep -q '^HTTP/1.1 200 OK' headers || fail "page: $(head -1 headers)"
grep -qi '^Cache-Control: no-store' headers || fail "page without no-store"
grep -qi '^Referrer-Policy: no-referrer' headers || fail "page without no-referrer"

[[ $(curl -s -o /dev/null -w '%{http_code}' "$base/favicon.ico") == 403 ]] || fail "favicon not 403"
status=$(curl -s -o refused.html -w '%{http_code}' "$base/?session=WRONG000")
[[ $status == 403 ]] && grep -q '<h1>' refused.html || fail "wrong code: $status"

[[ $(curl -s -o /dev/null -w '%{http_code}' -H 'Expect:' -F file=@x "$base/upload?session=$code") == 200 ]] \
  || fail "upload refused"
[[ $(sha256sum < x) == $(sha256sum < "$box/x") ]] || fail "uploaded bytes differ"
[[ $(curl -s -o /dev/null -w '%{http_code}' -H 'Expect:' -F 'file=@x;filename=../a' "$base/upload?session=$code") == 400 ]] \
  || fail "escaping name accepted"
[[ ! -e $work/out/a && ! -e $box/../a ]] || fail "a file escaped the box"

curl -s -D dl.headers -o dl.txt "$base/download?name=%E4%B8%AD%E6%96%87%2Etxt&session=$code"
grep -q "filename\*=UTF-8''%E4%B8%AD%E6%96%87%2Etxt" dl.headers || fail "download name: $(cat dl.headers)"
cmp -s dl.txt 中文.txt || fail "downloaded bytes differ"
echo "curl checks passed"
