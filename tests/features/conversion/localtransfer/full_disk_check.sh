#!/usr/bin/env bash
# Uploads into a share box on a small tmpfs mounted in a private mount namespace: a file that
# fits once, though not twice, lands whole; one that does not fit is answered 507 with the
# not-enough-space text and leaves no partial file behind. Skipped (77) where no private
# namespace can be made.
# usage: full_disk_check.sh LOCAL_TRANSFER_TESTHOST
set -euo pipefail
testhost=$1
here=$(cd "$(dirname "$0")" && pwd)
namespace=(unshare --user --map-root-user --mount)
if [[ -z ${ORVANTA_FULL_DISK_INSIDE:-} ]]; then
  if ! "${namespace[@]}" true 2>/dev/null; then
    echo "SKIP: no private mount namespace on this machine, so no small disk to fill"
    exit 77
  fi
  ORVANTA_FULL_DISK_INSIDE=1 exec "${namespace[@]}" bash "$0" "$@"
fi

work=$(mktemp -d)
pid=
cleanup() {
  exec 3>&- 2>/dev/null || true
  [[ -n $pid ]] && wait "$pid" 2>/dev/null || true
  umount "$work/out" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$here/testhost.sh"

mkdir out
mount -t tmpfs -o size=2m,mode=0755 tmpfs out
head -c 1500000 /dev/urandom > fits
head -c 3000000 /dev/urandom > too-big
start_testhost "$testhost" --folder "$work/out" --language en
base=http://127.0.0.1:$port/upload?session=$code

status=$(curl -s -o answer -w '%{http_code}' -H 'Expect:' -F file=@fits "$base")
[[ $status == 200 ]] || fail "a file that fits once was answered $status: $(cat answer)"
cmp -s fits "$box/fits" || fail "uploaded bytes differ"

status=$(curl -s -o answer -w '%{http_code}' -H 'Expect:' -F file=@too-big "$base")
[[ $status == 507 ]] || fail "a file too big for the disk was answered $status"
[[ $(cat answer) == "Not enough space on the computer for this file." ]] || fail "answer text: $(cat answer)"
leftovers=$(ls -A "$box")
[[ $leftovers == fits ]] || fail "left in the box: $leftovers"
echo "full disk checks passed"
