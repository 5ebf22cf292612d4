# Keyloom: `make test` installs what it needs, builds with sanitizers and runs
# every test; `make bench` builds optimised and runs the benchmarks.
JOBS       ?= $(shell nproc)
BUILD      ?= build/asan
BENCHBUILD ?= build/bench
DEVBUILD   ?= build/dev

export ASAN_OPTIONS  ?= detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test bench dev clean

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOOM_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="-O1 -g"

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -LE x11 -j $(JOBS) --output-on-failure
	xvfb-run -a -s "-screen 0 1024x768x24" scripts/run-x11-tests $(BUILD)

dev: deps
	cmake -S . -B $(DEVBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(DEVBUILD) -j $(JOBS)
	ctest --test-dir $(DEVBUILD) -LE x11 -j $(JOBS) --output-on-failure

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYLOOM_TESTS=OFF -DKEYLOOM_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	for b in $(BENCHBUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
