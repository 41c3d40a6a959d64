# make        build build/prozent (the program alone)
# make run    build and start the drill
# make test   build the tests and the page, then run every test
# make bench  Release build and the benchmark table
# make bench-web  the page in headless Chromium and its benchmark table
# make web    build-web/prozent.html, the drill as one self-contained page for the browser
# make site   build-web/site/, the page served from a web server: installable, offline
# make fuzz   run each fuzz target for a bounded time
# make lint   ShellCheck, ESLint, TypeScript, clang-tidy and cppcheck over every source file
# make install  install below PREFIX (default /usr/local), into DESTDIR if given
# make deb      the Debian package build-deb/prozent_<version>_<arch>.deb
BUILD ?= build
PREFIX ?= /usr/local
WEB_PAGE ?= build-web/prozent.html
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build configure run test deps bench bench-web fuzz lint clean web site install deb

all: build

deps:
	@scripts/deps.sh

# The program alone: the tests and the benchmark are built by make test and make bench.
build: configure
	@cmake --build $(BUILD) -j $(JOBS) --target prozent

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The package carries the browser page.
deb: web
	@scripts/deps.sh --package
	@JOBS=$(JOBS) scripts/build-deb.sh $(WEB_PAGE)

run: build
	@./$(BUILD)/prozent

# Everything in $(BUILD), the tests with it. The browser tests open the page that
# `make web` builds, in the system's browsers.
test: configure web
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/deps.sh --browser
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS) --target prozent prozent_bench
	@./build-release/bench/prozent_bench ./build-release/prozent $(BENCH_ARGS)

# The page in headless Chromium: its size, start, key echo, pauses and idle work.
bench-web: web
	@scripts/deps.sh --browser
	@node bench/web/bench.mjs build-web/prozent.html $(BENCH_ARGS)

fuzz:
	@scripts/deps.sh --checks
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# Debian's Emscripten finds its JavaScript modules only through NODE_PATH.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@scripts/deps.sh --web
	@$(WEB_ENV) cmake -S web -B build-web >/dev/null -DCMAKE_TOOLCHAIN_FILE=$$($(WEB_ENV) \
	  em-config EMSCRIPTEN_ROOT)/cmake/Modules/Platform/Emscripten.cmake
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)

# make web builds the folder too; this names it.
site: web
	@echo "site: build-web/site/ (copy the folder to a web server)"

# ESLint and TypeScript come with the npm packages of the browser tests.
lint:
	@scripts/deps.sh --checks
	@scripts/deps.sh --web
	@scripts/deps.sh --browser
	@scripts/lint.sh

clean:
	rm -rf $(BUILD) build-release build-asan build-fuzz build-tidy build-web build-deb
