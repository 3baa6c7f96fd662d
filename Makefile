# The whole set-up: `make run` starts Quillex, `make test` runs every test.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 4
# ccache finds a build of another checkout of the same sources (a CI clone) again.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: deps configure build test run bench fuzz test-debug test-tsan clean screens

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake --preset release

build: configure
	cmake --build --preset release -j $(JOBS)

test: build
	cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

test-debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)
	cd build-debug && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

# The conversion on several threads under ThreadSanitizer (the parallel-add
# tests and the main window's adders): its own build, not part of `test`.
TSAN_TESTS = test_app_parallel_conversion test_app_mainwindow
test-tsan: deps
	cmake --preset tsan
	cmake --build --preset tsan --target $(TSAN_TESTS) -j $(JOBS)
	cd build-tsan && QT_QPA_PLATFORM=offscreen \
		TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/scripts/tsan.supp" \
		ctest --output-on-failure -j $(JOBS) -R '^(ParallelAdd|ConvertInOrder|ImageListWindow)\.'

run: build
	build/bin/quillex

# Every screen and option page of the main window, the about box, the folder
# dialog, the crop, colour-effects, capture and project windows and the
# language editor's windows as pictures in build/screens/.
screens: build
	rm -rf build/screens
	build/tools/quillex_screens build/bin build/screens

bench: build
	cmake --build --preset release --target benchmarks -j $(JOBS)
	@echo "Benchmark programs are in build/bench/"

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz --target fuzzers -j $(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) fuzz/run_fuzzers.sh build-fuzz

clean:
	rm -rf build build-debug build-tsan build-fuzz
