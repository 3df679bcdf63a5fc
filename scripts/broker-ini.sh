# shellcheck shell=bash
# Sourced by scripts/demo.sh and scripts/bench.sh: the broker's INI file,
# with a route pool and a search pool of one back end each, on the loopback.
#
#   write_broker_ini RUN_DIR ROUTE_BROKER_PORT ROUTE_BACKEND_PORT \
#                    SEARCH_BROKER_PORT SEARCH_BACKEND_PORT TICKETS
#                    prints the INI file; its log goes to RUN_DIR/log, and
#                    TICKETS (a [TICKETS] section, or empty) ends it
write_broker_ini() {
  cat <<INI
[GENERAL]
ErrorFile = $1/log/brokerd.log
[DAEMON]
ListenAddress = 127.0.0.1
[BROKER]
Pool1 = ROUTE_POOL
Pool2 = SEARCH_POOL
[ROUTE_POOL]
BrokerPort = $2
Backend1 = 127.0.0.1:$3
[SEARCH_POOL]
BrokerPort = $4
Backend1 = 127.0.0.1:$5
$6
INI
}
