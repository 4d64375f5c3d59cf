# Two-command set-up: `make run` and `make test`.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
# The folder of CMakePresets.json's preset "quick".
QUICK_BUILD := build-quick
JOBS ?= $(shell nproc)
# The tests spend much of their time waiting (for windows, timers, the
# decoding programs, servers of their own): twice as many tests as cores
# keep the cores busy (on two cores the suite took 138-143 s at -j 4
# against 168-223 s at -j 2). The sanitized tests need several times the
# memory and run one a core.
CTEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
SANITIZE_CTEST_JOBS ?= $(JOBS)

.PHONY: all deps configure build build-tests quick run test check-sanitize bench clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja -DTESK_MOC_CHECK_JOBS=$(JOBS)

configure: deps $(BUILD)/build.ninja

# The program, its data files, translations and sounds; no test.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-tests: configure
	cmake --build $(BUILD) -j $(JOBS) --target all tesk_tests

# The quick edit loop: the program compiled one file per compiler run in a
# folder of its own, so that an edit recompiles its file, not its layer.
# Its first build takes far longer than `make build`; a single test:
# `cmake --build build-quick --target test_<name>`.
$(QUICK_BUILD)/build.ninja: CMakeLists.txt CMakePresets.json | deps
	cmake --preset quick

quick: deps $(QUICK_BUILD)/build.ninja
	cmake --build --preset quick -j $(JOBS)

# Starts the program; without a display it runs on a virtual one.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
		cd $(BUILD) && ./Tesk; \
	else \
		cd $(BUILD) && xvfb-run -a ./Tesk; \
	fi

# A build that registers no test is an error, not a pass.
test: build-tests
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(CTEST_JOBS)

# The tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of their own (the sanitizer options come with the tests).
check-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DTESK_SANITIZE=ON -DTESK_MOC_CHECK_JOBS=$(JOBS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target all tesk_tests
	cd $(SANITIZE_BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j $(SANITIZE_CTEST_JOBS)

# Every benchmark runs, each appending its figures to one results file; the
# run closes with their table. A benchmark that fails to run fails the
# target once the table is out; a missed goal is only shown.
BENCH_RESULTS ?= $(abspath $(BUILD))/bench-results.tsv

bench: build
	cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@: > "$(BENCH_RESULTS)"
	@failed=""; cd $(BUILD)/bench && for b in bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then \
			echo "== $$b"; \
			TESK_BENCH_RESULTS="$(BENCH_RESULTS)" QT_QPA_PLATFORM=offscreen ./$$b || failed="$$failed $$b"; \
		fi; done; \
	cd "$(CURDIR)" && sh scripts/bench-table "$(BENCH_RESULTS)" || failed="$$failed (table)"; \
	if [ -n "$$failed" ]; then echo "bench: failed to run:$$failed" >&2; exit 1; fi

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(QUICK_BUILD)
