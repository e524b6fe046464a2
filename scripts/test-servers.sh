# Servers that the tests talk to, started on loopback for one test run.
# Sourced by test.sh: start_test_servers / stop_test_servers.

start_test_servers() {
  :
}

stop_test_servers() {
  :
}
