# Servers that the tests talk to, started on loopback for one test run.
# Sourced by test.sh: start_test_servers / stop_test_servers.
# The tests read where each one listens from the exported variables; with
# KV_TEST_SERVERS=1 a test whose server is missing fails instead of skipping.

_kv_servers_dir=""

# The SMTP sink (scripts/smtp-sink.py): every message it gets lands as a JSON
# file in KV_SMTP_SINK_DIR; it listens on KV_SMTP_SINK (127.0.0.1:port).
start_smtp_sink() {
  local dir="$_kv_servers_dir/smtp"
  local script
  script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/smtp-sink.py"
  # Debian's own python3, which has aiosmtpd, whatever else is on the path.
  /usr/bin/python3 "$script" "$dir" 0 >"$_kv_servers_dir/smtp.log" 2>&1 &
  _kv_smtp_pid=$!
  local i
  for i in $(seq 1 100); do
    [ -s "$dir/port" ] && break
    if ! kill -0 "$_kv_smtp_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if [ ! -s "$dir/port" ]; then
    echo "test servers: the SMTP sink did not start:" >&2
    cat "$_kv_servers_dir/smtp.log" >&2
    return 1
  fi
  export KV_SMTP_SINK="127.0.0.1:$(cat "$dir/port")"
  export KV_SMTP_SINK_DIR="$dir"
}

stop_smtp_sink() {
  if [ -n "${_kv_smtp_pid:-}" ]; then
    kill "$_kv_smtp_pid" 2>/dev/null || true
    wait "$_kv_smtp_pid" 2>/dev/null || true
    _kv_smtp_pid=""
  fi
}

start_test_servers() {
  _kv_servers_dir="$(mktemp -d "${TMPDIR:-/tmp}/kv-test-servers.XXXXXX")"
  export KV_TEST_SERVERS=1
  start_smtp_sink
}

stop_test_servers() {
  stop_smtp_sink
  if [ -n "$_kv_servers_dir" ]; then
    rm -rf "$_kv_servers_dir"
    _kv_servers_dir=""
  fi
}
