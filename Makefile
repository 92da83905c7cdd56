# Shelfwise: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian packages they need first (tools/debian-packages.txt).

JOBS        ?= $(shell nproc)
GENERATOR   := Ninja
RELEASE_DIR := build/release
TEST_DIR    := build/test
BENCH_DIR   := build/bench

.PHONY: all run test bench deps release test-build bench-build clean format

all: release

deps:
	@tools/install-deps.sh

$(RELEASE_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(RELEASE_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DSHELFWISE_TESTS=OFF

release: deps $(RELEASE_DIR)/CMakeCache.txt
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	    echo "No display to show Shelfwise on (DISPLAY is not set); run it under Xvfb instead: xvfb-run -a make run"; \
	    exit 1; \
	fi
	$(RELEASE_DIR)/bin/shelfwise $(ARGS)

# The test build: clang with AddressSanitizer and UBSan, so the fuzzers build in the same tree.
$(TEST_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(TEST_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug \
	      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSHELFWISE_SANITIZE=ON

test-build: deps $(TEST_DIR)/CMakeCache.txt
	cmake --build $(TEST_DIR) -j $(JOBS)

test: test-build
	cd $(TEST_DIR) && ctest --output-on-failure --no-tests=error --timeout 300 -j $(JOBS) $(CTEST_ARGS)

$(BENCH_DIR)/CMakeCache.txt: | deps
	cmake -S . -B $(BENCH_DIR) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DSHELFWISE_TESTS=OFF -DSHELFWISE_BENCH=ON

bench-build: deps $(BENCH_DIR)/CMakeCache.txt
	cmake --build $(BENCH_DIR) -j $(JOBS)

bench: bench-build
	@set -e; found=0; for b in $(BENCH_DIR)/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; found=1; echo "== $$b"; "$$b" $(BENCH_ARGS); done; \
	[ $$found -eq 1 ] || echo "No benchmarks built."

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build
