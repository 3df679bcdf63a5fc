# shellcheck shell=bash
# Sourced by scripts/bench.sh and scripts/hot-symbols.sh: the trip page they
# run against bench_stub_servers, and the program's INI file pointed straight
# at the stub servers (no broker).
#
#   stub_trip_query                  a full trip page's query string
#   write_stub_ini SITE_DIR RUN_DIR ROUTE_PORT SEARCH_PORT KEY_PORT
#                                    prints the INI file
stub_trip_query="link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&ADDR_DESTINATION=2+Elm+St"
stub_trip_query+="&CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&MPOICAT2=1&MPOICAT3=1"

write_stub_ini() {
  sed -e "s|@SITE_DIR@|$1|g" -e "s|@RUN_DIR@|$2|g" -e "s|@PORT@|$5|g" \
    -e "s|@ROUTE_BROKER_PORT@|$3|g" -e "s|@SEARCH_BROKER_PORT@|$4|g" -e "s|@DEFAULT_COUNTRY@|US|g" \
    -e 's/^UseBroker = 1/UseBroker = 0/' -e 's/^BrokerIPName/ServerIPName/' -e 's/^BrokerPort = /ServerPort = /' \
    "$top/site/kxhodomex.ini.in"
}
