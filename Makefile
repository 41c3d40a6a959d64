# make        build build/prozent
# make run    build and start the drill
# make test   build and run every test
# make bench  Release build and the benchmark table
# make fuzz   run each fuzz target for a bounded time
# make lint   clang-tidy and cppcheck over every source file
# make install  install below PREFIX (default /usr/local), into DESTDIR if given
# make deb      the Debian package build-deb/prozent_<version>_<arch>.deb
BUILD ?= build
PREFIX ?= /usr/local
WEB_PAGE ?= build-web/prozent.html
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test deps bench fuzz lint clean install deb

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD)

# The package carries the browser page: made first by `make web` where that target exists.
deb:
	@scripts/deps.sh --package
	@if $(MAKE) -n web >/dev/null 2>&1; then $(MAKE) --no-print-directory web; fi
	@JOBS=$(JOBS) scripts/build-deb.sh $(WEB_PAGE)

run: build
	@./$(BUILD)/prozent

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	@cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS) --target prozent prozent_bench
	@./build-release/bench/prozent_bench ./build-release/prozent $(BENCH_ARGS)

fuzz:
	@scripts/deps.sh --checks
	@scripts/fuzz.sh $(FUZZ_SECONDS)

lint:
	@scripts/deps.sh --checks
	@scripts/lint.sh

clean:
	rm -rf $(BUILD) build-release build-asan build-fuzz build-tidy build-deb
