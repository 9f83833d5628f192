# Sourced by the harnesses that play the real game against the sample feed:
#   start_feed_host FEED_HOST WORK_FOLDER
# starts FEED_HOST (the test build's feed_host) on a loopback port until the shell exits (WORK
# gets its pipe and address file) and sets feed_url to its address; returns 1, having said so,
# when it does not start.
start_feed_host() {
  local feed=$1 work=$2
  mkfifo "$work/stop"
  "$feed" < "$work/stop" > "$work/url" &
  feed_server=$!
  exec 3> "$work/stop"  # the server runs until this closes
  trap 'exec 3>&- || true; wait "$feed_server" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do
    [ -s "$work/url" ] && break
    sleep 0.1
  done
  feed_url=$(head -n 1 "$work/url")
  case "$feed_url" in http://127.0.0.1:*) return 0 ;; esac
  echo "the feed host did not start"
  return 1
}
