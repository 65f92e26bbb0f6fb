# Sourced by the shell checks. start_testhost TESTHOST [ARGUMENT...] starts the test host in
# the current folder, serving until file descriptor 3 closes, and sets pid, url, box, port and
# code; the caller defines fail.
start_testhost() {
  local testhost=$1
  shift
  mkfifo input
  "$testhost" --port 0 --settings "$PWD/settings.ini" "$@" < input > host.out 2>&1 &
  pid=$!
  exec 3> input
  for _ in $(seq 100); do grep -q '^BOX ' host.out && break; sleep 0.1; done
  url=$(sed -n 's/^URL //p' host.out)
  box=$(sed -n 's/^BOX //p' host.out)
  [[ -n $url && -n $box ]] || fail "no address: $(cat host.out)"
  port=$(sed 's/.*:\([0-9]*\)\/.*/\1/' <<<"$url")
  code=${url##*=}
}
