# Front door: `make run` and `make test` work on a fresh Debian/Ubuntu machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all deps build run test asan-test bench package web web-serve web-bench clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset release -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/src/ui/freepath

test: build
	ctest --preset release -j $(JOBS)

asan-test: deps
	cmake --preset asan -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps
	cmake --preset bench -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset bench -j $(JOBS)
	scripts/run-bench build/bench

# The web edition as a folder of static files, and a local server for it (loopback only).
web: deps
	JOBS=$(JOBS) scripts/build-web build/web

web-serve: web
	python3 -m http.server 8000 --bind 127.0.0.1 --directory build/web

# Figures of the web edition in headless Chromium: time per tick, transfer size, first frame.
web-bench: web
	node bench/web_bench.js build/web

package: build
	cd build/release && cpack -G DEB

clean:
	rm -rf build
