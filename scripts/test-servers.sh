# Servers that the tests talk to, started on loopback for one test run.
# Sourced by test.sh: start_test_servers / stop_test_servers.
# The tests read where each one listens from the exported variables; with
# KV_TEST_SERVERS=1 a test whose server is missing fails instead of skipping.

_kv_servers_dir=""

# The SMTP sink (scripts/smtp-sink.py): every message it gets lands as a JSON
# file in KV_SMTP_SINK_DIR; it listens on KV_SMTP_SINK (127.0.0.1:port, no
# STARTTLS), with STARTTLS on KV_SMTP_TLS (its certificate in KV_SMTP_TLS_CA),
# and as a server that accepts and never answers on KV_SMTP_SILENT.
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
  export KV_SMTP_SILENT="127.0.0.1:$(cat "$dir/silent_port")"
  export KV_SMTP_TLS="127.0.0.1:$(cat "$dir/tls_port")"
  export KV_SMTP_TLS_CA="$dir/ca.pem"
}

stop_smtp_sink() {
  if [ -n "${_kv_smtp_pid:-}" ]; then
    kill "$_kv_smtp_pid" 2>/dev/null || true
    wait "$_kv_smtp_pid" 2>/dev/null || true
    _kv_smtp_pid=""
  fi
}

# A MariaDB server for the turnstile vendor's database (henry7x with its user
# table HE02), in a throwaway folder, on 127.0.0.1:KV_MARIADB_PORT (33306, or
# the next free port), with a password account for TCP: KV_MARIADB_USER and
# KV_MARIADB_PASSWORD.
start_mariadb() {
  local dir="$_kv_servers_dir/mariadb"
  mkdir -p "$dir/data"
  if ! mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$dir/data" \
      --auth-root-authentication-method=normal --skip-test-db >"$_kv_servers_dir/mariadb-install.log" 2>&1; then
    echo "test servers: mariadb-install-db failed:" >&2
    cat "$_kv_servers_dir/mariadb-install.log" >&2
    return 1
  fi
  local port=${KV_MARIADB_PORT:-33306} last
  last=$((port + 20))
  # Another run on this machine may hold the port: take the next free one.
  while [ "$port" -le "$last" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  mariadbd --no-defaults --user="$(id -un)" --datadir="$dir/data" --skip-networking=0 --bind-address=127.0.0.1 \
    --port="$port" --socket="$dir/sock" --pid-file="$dir/pid" --skip-name-resolve \
    --sql-mode=STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION --log-error="$_kv_servers_dir/mariadb.log" \
    >"$_kv_servers_dir/mariadb.out" 2>&1 &
  _kv_mariadb_pid=$!
  local i
  for i in $(seq 1 150); do
    mariadb-admin --no-defaults --socket="$dir/sock" -uroot ping >/dev/null 2>&1 && break
    if ! kill -0 "$_kv_mariadb_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if ! mariadb-admin --no-defaults --socket="$dir/sock" -uroot ping >/dev/null 2>&1; then
    echo "test servers: MariaDB did not start:" >&2
    cat "$_kv_servers_dir/mariadb.log" >&2
    return 1
  fi
  export KV_MARIADB_PORT="$port"
  export KV_MARIADB_USER=korvanel
  export KV_MARIADB_PASSWORD='Catraca;Teste}1'
  mariadb --no-defaults --socket="$dir/sock" -uroot <<SQL
CREATE DATABASE henry7x;
CREATE TABLE henry7x.HE02 (
  HE02_ST_MATRICULA varchar(20),
  HE02_ST_NOME varchar(60),
  HE02_FL_TPUSER int
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE USER '$KV_MARIADB_USER'@'%' IDENTIFIED BY '$KV_MARIADB_PASSWORD';
GRANT ALL PRIVILEGES ON henry7x.* TO '$KV_MARIADB_USER'@'%';
SQL
}

stop_mariadb() {
  if [ -n "${_kv_mariadb_pid:-}" ]; then
    kill "$_kv_mariadb_pid" 2>/dev/null || true
    wait "$_kv_mariadb_pid" 2>/dev/null || true
    _kv_mariadb_pid=""
  fi
}

start_test_servers() {
  _kv_servers_dir="$(mktemp -d "${TMPDIR:-/tmp}/kv-test-servers.XXXXXX")"
  export KV_TEST_SERVERS=1
  start_smtp_sink
  start_mariadb
}

stop_test_servers() {
  stop_mariadb
  stop_smtp_sink
  if [ -n "$_kv_servers_dir" ]; then
    rm -rf "$_kv_servers_dir"
    _kv_servers_dir=""
  fi
}
