# Keyloom: `make install` installs the packages that building and running
# need, builds the programs optimised and installs them with the files they
# ship under PREFIX (~/.local unless given), then says how to start Keyloom;
# `make test` installs what the tests need too, builds with sanitizers and
# runs every test, then each fuzz target for 30 s; `make fuzz` runs the fuzz
# targets for a short while (FUZZ_SECONDS each); `make bench` builds optimised
# and runs the benchmarks (those of the desktop on a virtual X server with
# openbox); `make run`, for trying a change, installs and starts
# the installed LoomRun on this X11 desktop (scripts/run-loomrun); `make gallery`
# writes a picture of every window of both programs, at the user's font and a
# quarter larger, into $(BUILD)/gallery (on a virtual X server) and runs the
# layout check over them.
JOBS       ?= $(shell nproc)
BUILD      ?= build/asan
BENCHBUILD ?= build/bench
DEVBUILD   ?= build/dev
RUNBUILD   ?= build/run
FUZZBUILD  ?= build/fuzz
FUZZ_SECONDS ?= 10
PREFIX     ?= $(HOME)/.local
FUZZERS     = $(basename $(notdir $(wildcard fuzz/*.cpp)))

export ASAN_OPTIONS  ?= detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build test bench dev fuzz install run gallery clean

all: build

deps:
	scripts/install-deps --test

# Line tables only (-g1): every sanitizer report still names file and line,
# and the build takes a third of the disk that full debug information does
# (a test program links most of the system); `make dev` keeps full -g.
configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOOM_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1"

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) -LE x11 -j $(JOBS) --output-on-failure
	xvfb-run -a -s "-screen 0 1024x768x24" scripts/run-x11-tests $(BUILD)
	$(MAKE) fuzz FUZZ_SECONDS=30

dev: deps
	cmake -S . -B $(DEVBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(DEVBUILD) -j $(JOBS)
	ctest --test-dir $(DEVBUILD) -LE x11 -j $(JOBS) --output-on-failure

gallery: build
	rm -rf $(BUILD)/gallery
	KEYLOOM_GALLERY=$(abspath $(BUILD))/gallery xvfb-run -a -s "-screen 0 1024x768x24" \
	  scripts/run-x11-tests $(BUILD) -R WindowLayoutX11 || echo "gallery: the layout check found faults (above)"
	@echo "gallery: $$(ls $(BUILD)/gallery | wc -l) pictures in $(BUILD)/gallery"

install:
	PREFIX=$(PREFIX) JOBS=$(JOBS) scripts/install-keyloom $(RUNBUILD)

run:
	PREFIX=$(PREFIX) JOBS=$(JOBS) scripts/run-loomrun $(RUNBUILD)

bench: deps
	cmake -S . -B $(BENCHBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEYLOOM_TESTS=OFF -DKEYLOOM_BENCH=ON
	cmake --build $(BENCHBUILD) -j $(JOBS)
	for b in $(BENCHBUILD)/bench/bench_*; do \
	  case $${b##*/} in bench_typing|bench_editor_start|bench_click|bench_reread) ;; *) "$$b";; esac; \
	done
	bench/run-typing-bench $(BENCHBUILD)
	bench/run-click-bench $(BENCHBUILD)
	bench/run-reread-bench $(BENCHBUILD)

# The targets run side by side, one a core. Each starts from its corpus
# folder (kept between runs, not in git) and its seed inputs in git
# (fuzz/seeds/<target>: a record, a few scripts, a file of its kind), adds
# what it finds to the corpus folder and stops at the first fault, leaving
# the input that caused it in $(FUZZBUILD)/artifacts.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKEYLOOM_FUZZ=ON \
	  -DKEYLOOM_TESTS=OFF -DCMAKE_CXX_FLAGS="-O1 -g"
	cmake --build $(FUZZBUILD) -j $(JOBS) --target fuzzers
	mkdir -p $(FUZZBUILD)/artifacts
	printf '%s\n' $(FUZZERS) | xargs -P $(JOBS) -I{} sh -c '\
	  mkdir -p $(FUZZBUILD)/corpus/{} && \
	  if [ -d fuzz/seeds/{} ]; then seeds=fuzz/seeds/{}; else seeds=; echo "fuzz target {} has no seeds"; fi && \
	  $(FUZZBUILD)/fuzz/{} -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZBUILD)/artifacts/{}- $(FUZZBUILD)/corpus/{} $$seeds \
	    >$(FUZZBUILD)/{}.log 2>&1 || { cat $(FUZZBUILD)/{}.log; echo "fuzz target {} failed"; exit 255; }; \
	  echo "{}: $$(grep "^Done" $(FUZZBUILD)/{}.log)"'

clean:
	rm -rf build
