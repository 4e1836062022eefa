# make        build into build/
# make test   build and run every test, also in a sanitizer build (build-asan/), and the core,
#             the runner and the window tests in a ThreadSanitizer build (build-tsan/); the
#             core and zamiro-run are also built with Qt refused (build-core/)
# make run    build and start the program
# make web    build the web page and the Node.js zamiro-run into build-web/ and serve the page
BUILD ?= build
ASAN_BUILD ?= build-asan
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMIRO_SANITIZE=ON
# A build of the core and zamiro-run alone with Qt refused: they must build where Qt is not.
CORE_BUILD ?= build-core
CORE_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMIRO_APP=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON
TSAN_BUILD ?= build-tsan
TSAN_FLAGS = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZAMIRO_TSAN=ON
# Only what the threads concern: the core (unit tests), the runner and the window tests.
TSAN_TARGETS = unit_tests zamiro-run gui_tests gui_editor_tests gui_closing_tests

.PHONY: all deps build build-core build-asan build-tsan test test-asan test-tsan run clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja $(ASAN_FLAGS)
	cmake --build $(ASAN_BUILD)

build-core: deps
	cmake -S . -B $(CORE_BUILD) -G Ninja $(CORE_FLAGS)
	cmake --build $(CORE_BUILD) --target zamiro-run

build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja $(TSAN_FLAGS)
	cmake --build $(TSAN_BUILD) --target $(TSAN_TARGETS)

test: build build-core build-asan build-tsan build-web
	ctest --test-dir $(BUILD) --output-on-failure -j2
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory test-web

test-asan:
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j2

# The smoke, closing and resource tests need the desktop program itself, which this build
# leaves out.
test-tsan:
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tools/tsan.supp" \
	  ctest --test-dir $(TSAN_BUILD) --output-on-failure -j2 -E '^(smoke|smoke_closing|program_resources)$$'

run: build
	./$(BUILD)/zamiro

clean:
	rm -rf $(BUILD) $(CORE_BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(WEB_BUILD)

# The web build: the same core compiled by emscripten into build-web/ (site/ is the static
# page; zamiro-run.js is zamiro-run for Node.js). `make web` serves the page with the headers
# it needs on http://localhost:$(WEB_PORT)/.
WEB_BUILD ?= build-web
WEB_PORT ?= 8080
# Debian's emscripten needs the acorn that Debian keeps here.
EMSDK_ENV = NODE_PATH=/usr/share/nodejs
.PHONY: web build-web test-web web-test-deps

build-web: deps
	$(EMSDK_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(EMSDK_ENV) cmake --build $(WEB_BUILD)

web: build-web
	node $(WEB_BUILD)/serve.js $(WEB_BUILD)/site $(WEB_PORT)

# puppeteer-core (tests/web/package-lock.json), which drives Debian's chromium.
web-test-deps:
	@[ -d tests/web/node_modules/puppeteer-core ] || npm ci --prefix tests/web --no-audit --no-fund

test-web: build-web web-test-deps
	tests/e2e/run_cases.sh $(CURDIR)/$(WEB_BUILD)/zamiro-run.js $(CURDIR)/tests/e2e/cases
	node tests/web/page_test.js $(WEB_BUILD)/site

# make fuzz   runs each fuzz target for FUZZ_SECONDS (default 600) from corpora seeded with the
#             end-to-end scripts; findings are written to fuzz/findings/
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = fuzz_tokenizer fuzz_interpreter fuzz_loader

.PHONY: fuzz build-fuzz
build-fuzz: deps
	@command -v clang++-14 >/dev/null && [ -e /usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a ] || { \
	  [ "$$(id -u)" = 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	    clang-14 libfuzzer-14-dev libclang-rt-14-dev; }
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DZAMIRO_FUZZ=ON -DZAMIRO_APP=OFF
	cmake --build $(FUZZ_BUILD)

fuzz: build-fuzz
	@mkdir -p fuzz/findings
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t; \
	  cp tests/e2e/cases/*.logo fuzz/regressions/* fuzz/corpus/* $(FUZZ_BUILD)/corpus/$$t/ 2>/dev/null; \
	  echo "== $$t for $(FUZZ_SECONDS) s"; \
	  ./$(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	    -max_len=4096 -artifact_prefix=fuzz/findings/$$t- $(FUZZ_BUILD)/corpus/$$t \
	    >$(FUZZ_BUILD)/$$t.log 2>&1; rc=$$?; \
	  grep -E "DONE|^Done|ERROR|SUMMARY|artifact" $(FUZZ_BUILD)/$$t.log; \
	  [ $$rc = 0 ] || { echo "$$t found a fault: see $(FUZZ_BUILD)/$$t.log"; exit 1; }; \
	done

# make bench  runs the benchmarks beside Berkeley Logo and CPython (bench/run.sh) and writes
#             bench/results.md
.PHONY: bench
bench: build build-web web-test-deps
	@command -v hyperfine >/dev/null && command -v ucblogo >/dev/null || { \
	  [ "$$(id -u)" = 0 ] && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
	    hyperfine ucblogo python3-tk xvfb time; }
	bench/run.sh
