# SPDX-License-Identifier: MIT
# The two commands: `make play` and `make test`. Both install what the build
# needs (as root with apt-get; otherwise they print the one line to run), build
# with CMake and then play or test. `make install` installs under PREFIX
# (DESTDIR honoured), `make package` makes the .deb in the build folder,
# `make check-reproducible` builds it and the web page twice and compares.
# `make web` builds the web page into build-web/site/ with Emscripten;
# `make test` builds it too and tests it in Chromium.

BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev libcli11-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libssl-dev xvfb xauth xdotool \
            imagemagick desktop-file-utils appstream groff-base dpkg-dev file \
            clang-format

# The web page: the compiler, the browser for its test, node for the test.
# Each is looked for by its command, so a node from elsewhere counts.
WEB_DIR ?= build-web
WEB_TOOLS := emcc:emscripten chromium:chromium node:nodejs npm:npm
WEB_PACKAGES := node-acorn
export NODE_PATH ?= /usr/share/nodejs

.PHONY: play test build install package deps clean web web-deps web-site check-reproducible

play: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target periwoxs credit
	cd $(BUILD_DIR)/run && ./periwoxs $(ARGS)

test: deps web-deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(MAKE) web-site
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

web: web-deps web-site

# The site alone, with what is installed.
web-site:
	emcmake cmake -S . -B $(WEB_DIR) -DPERIWOXS_WEB=ON -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(WEB_DIR) -j $(JOBS)
	@echo "The page is in $(WEB_DIR)/site/: serve it with (cd $(WEB_DIR)/site && python3 -m http.server)"

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

install: build
	cmake --install "$(BUILD_DIR)" --prefix "$(PREFIX)"

# Packed under umask 022, as dpkg-buildpackage packs: the .deb's own members
# take their modes from it.
package: build
	cd $(BUILD_DIR) && umask 022 && cpack -G DEB

# Two builds of HEAD from two folders: the same .deb and web site, byte for
# byte (a few minutes; SOURCE_DATE_EPOCH defaults to the commit's time).
check-reproducible: deps web-deps
	bash tools/check_reproducible.sh $(JOBS)

deps:
	@sh tools/install_packages.sh "The build" $(PACKAGES)

web-deps:
	@sh tools/install_packages.sh --tools "$(WEB_TOOLS)" "The web page" $(WEB_PACKAGES)

clean:
	rm -rf $(BUILD_DIR) $(WEB_DIR)

# Checks under sanitizers, each in a build folder of its own, with clang 16:
#   make test-asan   the whole suite under AddressSanitizer and UBSan, and the
#                    fuzzing corpora replayed once (CI runs it after make test)
#   make test-tsan   the host and end-to-end tests under ThreadSanitizer
#   make fuzz        every libFuzzer harness for FUZZ_SECONDS (default 60) each,
#                    FUZZ_JOBS (default 2) at a time; FUZZERS="script game" picks some
.PHONY: deps-sanitizers test-asan test-tsan fuzz clean-checks

SANITIZER_PACKAGES := clang-16 libclang-rt-16-dev llvm-16
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 2
FUZZERS ?=
SANITIZER_CMAKE := -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
                   -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPERIWOXS_BENCHMARKS=OFF -DPERIWOXS_BROWSER_TEST=OFF
# Every report fails its test; only third-party leaks are suppressed, by name.
SANITIZER_ENV := ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-16/bin/llvm-symbolizer \
                 ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1 \
                 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
                 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizers/lsan.supp:print_suppressions=0 \
                 TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=$(CURDIR)/tests/sanitizers/tsan.supp

# What the build needs, then the compiler and its sanitizer runtimes, the same way.
deps-sanitizers: deps
	@sh tools/install_packages.sh "The build" $(SANITIZER_PACKAGES)

test-asan: deps-sanitizers
	cmake -S . -B $(ASAN_DIR) $(SANITIZER_CMAKE) -DPERIWOXS_SANITIZE=address,undefined -DPERIWOXS_FUZZERS=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer holds a signal back until the thread next calls into the C
# library, and a headless run in virtual time may make no such call for as
# long as it likes, so the test of SIGTERM and SIGINT on the headless host
# cannot run under it.
test-tsan: deps-sanitizers
	cmake -S . -B $(TSAN_DIR) $(SANITIZER_CMAKE) -DPERIWOXS_SANITIZE=thread
	cmake --build $(TSAN_DIR) -j $(JOBS) --target host_tests host_sdl_tests periwoxs credit
	cd $(TSAN_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS) -L 'host|e2e' -E '^e2e_headless_signals$$'

fuzz: deps-sanitizers
	cmake -S . -B $(FUZZ_DIR) $(SANITIZER_CMAKE) -DPERIWOXS_SANITIZE=address,undefined,fuzzer-no-link -DPERIWOXS_FUZZERS=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	$(SANITIZER_ENV) bash tests/fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZERS)

clean: clean-checks
clean-checks:
	rm -rf $(ASAN_DIR) $(TSAN_DIR) $(FUZZ_DIR)
