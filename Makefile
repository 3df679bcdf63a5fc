# The two commands of the project: `make test` and `make demo` (and `make bench`).
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 10

.PHONY: all deps build test gazetteer-check water-check mileage-check map-roads-check sanitize fuzz-build fuzz fuzz-smoke fuzz-replay demo site-check pages browser-test bench hot-symbols load clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# Unit and end-to-end tests on the release build, the demo stack in the
# browser (the first run fetches the data and builds the route data, about
# three minutes), then the tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory site-check
	$(MAKE) --no-print-directory browser-test
	$(MAKE) --no-print-directory gazetteer-check
	$(MAKE) --no-print-directory water-check
	$(MAKE) --no-print-directory mileage-check
	$(MAKE) --no-print-directory map-roads-check
	$(MAKE) --no-print-directory sanitize
	$(MAKE) --no-print-directory fuzz-replay
	$(MAKE) --no-print-directory fuzz-smoke

sanitize: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHODOMEX_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Optimised a little (-O1), as fuzzing wants many executions per second.
fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
	  -DHODOMEX_FUZZ=ON -DHODOMEX_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS, growing a scratch copy of its corpus;
# a crash leaves its input in $(FUZZ_BUILD)/findings.
fuzz: fuzz-build
	@bash scripts/fuzz.sh run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Every target briefly; new findings are reported, not failed (see fuzz.sh).
fuzz-smoke: fuzz-build
	@bash scripts/fuzz.sh smoke $(FUZZ_BUILD) $(FUZZ_SMOKE_SECONDS)

# Every kept input once, as regression cases.
fuzz-replay: fuzz-build
	@bash scripts/fuzz.sh replay $(FUZZ_BUILD)

# Builds, starts everything on 127.0.0.1 and prints the URL; Ctrl-C stops it.
# WEB=nginx serves the site through nginx instead of lighttpd; CGI=1 has
# lighttpd start a process per request instead of keeping FastCGI
# responders.
WEB ?= lighttpd
CGI ?= 0
demo: build
	@DEMO_WEB=$(WEB) DEMO_CGI=$(CGI) bash scripts/demo.sh $(BUILD)

# The site's page folders against their sources, includes, blocks and the
# message dictionaries, and its icon files (no browser needed).
site-check:
	node --test tests/browser/site_files.test.mjs tests/browser/favicon_files.test.mjs

# Writes site/pages/<language>/ from site/page-sources/.
pages:
	node site/build-pages.mjs

# The demo stack in headless chromium (Debian's; playwright-core from npm).
browser-test: build
	bash tests/browser/run.sh $(BUILD)

# Every postal code and city of the demo's route data (which the browser
# tests build) looked up through the route server's geocoder.
gazetteer-check: build
	$(BUILD)/bin/gazetteer_check $(BUILD)/data/demo.hrd

# The open water that the generated roads of the demo's route data cross,
# against Natural Earth's 10m land (Debian's libmagics++-data); fails on a
# road over more than 5 km of water away from a fixed crossing.
LAND_SHP ?= /usr/share/magics/10m/ne_10m_land.shp
water-check: build
	$(BUILD)/bin/water_check $(BUILD)/data/demo.hrd $(LAND_SHP)

# The demo's routes, fastest and shortest, between the US cities of the 1949
# highway-mileage table (Debian's python3-networkx); fails unless the half of
# the pairs kept for reporting comes out a median 0.97-1.03 of the table's
# mileage with p10 and p90 within 0.92-1.10.
MILEAGE_TABLE ?= /usr/share/doc/python3-networkx/examples/drawing/knuth_miles.txt.gz
mileage-check: build
	$(BUILD)/bin/mileage_yardstick --check $(BUILD)/data/demo.hrd $(MILEAGE_TABLE)

# The maps of routes on the demo's route data, at every zoom: fails unless
# each route lies within two pixels of the roads its map draws.
map-roads-check: build
	$(BUILD)/bin/mapgen_route_roads_check $(BUILD)/data/demo.hrd

# The benchmark suite: whole-process and lighttpd figures against a trivial
# static CGI, then the in-process benchmarks, as one table; then the scale
# table: route data built from synthetic networks of 0.1 M, 1 M and 5 M OSM
# nodes (SCALE_35M=1 adds 35 M), served, and pgr_dijkstra on the 1 M one
# (not part of test).
bench: build
	@bash scripts/bench.sh $(BUILD)
	@bash scripts/scale-bench.sh $(BUILD)

# The functions the entry form and the trip page run and the data they
# touch, which the link of the CGI program places side by side
# (driver/hot-symbols.txt): run after changes that rename or add functions
# or static data on those paths.
hot-symbols: build
	@bash scripts/hot-symbols.sh $(BUILD)

# Our daemons under LOAD_CLIENTS (200) concurrent clients for LOAD_SECONDS
# (10) each on the demo's route data: throughput, latencies, wrong answers
# and peak memory per server (not part of test).
LOAD_SECONDS ?= 10
load: build
	@LOAD_SECONDS=$(LOAD_SECONDS) bash scripts/load.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
