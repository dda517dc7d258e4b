# Front door: `make run` and `make test` work on a fresh Debian/Ubuntu machine.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all deps build run test asan-test bench package clean

all: build

deps:
	@scripts/install-deps

build: deps
	cmake --preset release -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/release/src/ui/freepath

test: build
	QT_QPA_PLATFORM=offscreen ctest --test-dir build/release --output-on-failure -j $(JOBS) -LE 'soak|fuzz'

asan-test: deps
	cmake --preset asan -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp \
	  ctest --test-dir build/asan --output-on-failure -j $(JOBS) -LE 'soak-long|fuzz'

bench: deps
	cmake --preset bench -DFREEPATH_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build --preset bench -j $(JOBS)
	scripts/run-bench build/bench

package: build
	cd build/release && cpack -G DEB

clean:
	rm -rf build
