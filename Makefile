# Two entry points: `make demo` and `make test`. Both set up a fresh Debian 12 machine.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
# Debug information of the two test trees: line tables only (-g1) by default, which keeps file
# and line in backtraces and sanitizer reports at three quarters of the compile time of full
# debug information; `make test DEBUG_INFO=-g` for a tree a debugger reads variables in.
DEBUG_INFO ?= -g1
# New trees are made for Ninja, which starts a build's hundreds of small steps with less
# overhead than make; a tree made before keeps the generator it was made with.
GENERATOR ?= Ninja
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G $(GENERATOR))

.PHONY: demo test test-full deps configure build asan asan-build tsan bench release-libs tidy coverage

deps:
	@scripts/install-deps

# Both test trees run each test binary as a few gtest shards (KOLT_TEST_SHARDS): one process per
# test started twice as many processes as the tests' own work needed. A shard that fails prints
# each failing test by name; `ctest` in a tree configured without the switch runs them one by one.
configure: deps
	@cmake -S . -B $(BUILD) $(call generator,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT_TEST_SHARDS=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

demo: build
	@scripts/demo $(BUILD)

# The address and undefined-behaviour sanitizers. The code under test compiles at -O1, at which
# the sanitized tests run a quarter faster; the test code stays at -O0 (tests/CMakeLists.txt).
asan: asan-build
	@cd $(ASAN_BUILD) && ctest --output-on-failure -LE 'soak|source' -j $(JOBS)

asan-build: deps
	@cmake -S . -B $(ASAN_BUILD) $(call generator,$(ASAN_BUILD)) -DCMAKE_BUILD_TYPE=Debug -DKOLT_SANITIZE=ON -DKOLT_TEST_SHARDS=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 $(DEBUG_INFO)" -DCMAKE_C_FLAGS_DEBUG="-O1 $(DEBUG_INFO)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)

# Every test under ThreadSanitizer; any report fails the run. KOLT_SANITIZE tells the tests
# that the sanitizer adds module constructors to the deliverables. ThreadSanitizer does not
# model fences; the one fence (winsub's read of the database's shared index, a mapping no
# thread of ours writes) keeps its ordering, so that warning is not an error here. The tests
# run in gtest shards, as in the address-sanitizer tree: one process per test took most of an
# hour under this sanitizer. The soak loops stay out, as in `make test`.
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer -DKOLT_SANITIZE=1 -Wno-tsan
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) $(call generator,$(TSAN_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOLT_TEST_SHARDS=ON \
	  -DCMAKE_C_FLAGS="$(TSAN_FLAGS)" \
	  -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(DEBUG_INFO) -DNDEBUG" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
	  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread -DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS)
	@cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 exitcode=66 $(TSAN_OPTIONS)" ctest --output-on-failure -LE 'soak|source' -j $(JOBS)

# The sanitizer tree builds while the normal tree's tests run: neither keeps every core busy to
# its end, so side by side they finish sooner. The build's output goes to a log, shown if it fails.
test: build
	@mkdir -p $(ASAN_BUILD); echo "Building the sanitizer tree beside the tests (log: $(ASAN_BUILD)/build.log)"; \
	$(MAKE) --no-print-directory asan-build >$(ASAN_BUILD)/build.log 2>&1 & builder=$$!; \
	status=0; (cd $(BUILD) && ctest --output-on-failure -LE soak -j $(JOBS)) || status=$$?; \
	if ! wait $$builder; then tail -n 200 $(ASAN_BUILD)/build.log; echo "The sanitizer tree did not build"; exit 1; fi; \
	if [ $$status -ne 0 ]; then exit $$status; fi
	@cd $(ASAN_BUILD) && ctest --output-on-failure -LE 'soak|source' -j $(JOBS)

# As test, with the sanitizer tree's long loops at their full count (tests/support/loop_counts.h).
test-full: build
	@cd $(BUILD) && ctest --output-on-failure -LE soak -j $(JOBS)
	@KOLT_FULL_COUNTS=1 $(MAKE) --no-print-directory asan

release_configure = @cmake -S . -B build-release $(call generator,build-release) -DCMAKE_BUILD_TYPE=Release \
  -DKOLT_BENCH=ON >/dev/null

bench: deps
	$(release_configure)
	@cmake --build build-release -j $(JOBS)
	@scripts/bench build-release
	@bench/compare-ppd build-release

# The benchmarks' Release tree (-O3), the three deliverables only: the optimiser finds warnings the
# test trees never see, and CI compiles this much so that they cannot break `make bench` again.
release-libs: deps
	$(release_configure)
	@cmake --build build-release -j $(JOBS) --target koltui koltgr koltexc

# clang-tidy with the checks of .clang-tidy over src/ and tools/; fails on any finding. Its tree
# has no precompiled headers: clang cannot read GCC's.
tidy: deps
	@cmake -S . -B build-tidy $(call generator,build-tidy) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
	  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
	@cmake --build build-tidy -j $(JOBS) --target winsub-rc >/dev/null
	@JOBS=$(JOBS) scripts/tidy build-tidy

# Optional: line coverage of the tests, per folder of src/ (gcov; lcov is not needed).
coverage: deps
	@cmake -S . -B build-coverage $(call generator,build-coverage) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=--coverage >/dev/null
	@cmake --build build-coverage -j $(JOBS)
	@cd build-coverage && ctest -j $(JOBS) >/dev/null || true
	@scripts/coverage build-coverage
