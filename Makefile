# Shelfwise: `make run` builds and starts the program, `make test` builds and runs every test.
# Both install the Debian packages they need first (tools/debian-packages.txt).
# `make install PREFIX=DIR` installs the release build under DIR (default ~/.local);
# `make package` builds the Debian package build/package/shelfwise_<version>_<arch>.deb.
# `make service` starts the title service the online lookup and upload use (see README).

JOBS        ?= $(shell nproc)
GENERATOR   := Ninja
RELEASE_DIR := build/release
TEST_DIR    := build/test
BENCH_DIR   := build/bench
PACKAGE_DIR := build/package
PREFIX      ?= $(HOME)/.local

.PHONY: all run test bench deps release test-build bench-build install package service clean format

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

# The menu, file-type and icon caches of the prefix are refreshed when their tools are there, so a
# per-user install under ~/.local shows up in the menu and opens collections at once.
install: release
	cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"
	@if command -v update-mime-database >/dev/null; then update-mime-database "$(PREFIX)/share/mime"; fi
	@if command -v update-desktop-database >/dev/null; then update-desktop-database -q "$(PREFIX)/share/applications"; fi
	@if command -v gtk-update-icon-cache >/dev/null; then gtk-update-icon-cache -q -t "$(PREFIX)/share/icons/hicolor"; fi

# The title service on an SQLite database in the per-user data folder; SERVICE_LISTEN=0.0.0.0:8642
# (or the machine's own address) lets the other computers of the household reach it.
SERVICE_DB     ?= $(HOME)/.local/share/shelfwise/titles.db
SERVICE_LISTEN ?= 127.0.0.1:8642
service: release
	@mkdir -p "$(dir $(SERVICE_DB))"
	$(RELEASE_DIR)/bin/shelfwise-titled --db "$(SERVICE_DB)" --listen "$(SERVICE_LISTEN)"

package: release
	cd $(RELEASE_DIR) && cpack -G DEB -B "$(CURDIR)/$(PACKAGE_DIR)"
	@ls -1 $(PACKAGE_DIR)/*.deb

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
