# SPDX-License-Identifier: GPL-3.0-or-later
# One entry point: make run starts the program, make test runs every test.
PACKAGES := cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev \
            qt6-base-dev qt6-base-dev-tools libgl-dev libcli11-dev nlohmann-json3-dev dosbox \
            help2man appstream dpkg-dev file libarchive-dev zip unzip \
            xvfb xdotool at-spi2-core dbus-daemon python3-gi gir1.2-atspi-2.0 \
            qt6-qpa-plugins fonts-dejavu-core clang-format python3 git
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps configure build run-build test run demo screenshots test-asan fuzz clean bench package format

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

configure: deps
	cmake --preset default

build: configure
	cmake --build --preset default -j $(JOBS)

# What make run starts, and nothing else (no tests).
RUN_TARGETS := lapforge lapforge-cli lapforge_runtime_data
run-build: configure
	cmake --build --preset default -j $(JOBS) --target $(RUN_TARGETS)

# make package: the Debian package (build/gp2-lapforge_VERSION_ARCH.deb) of
# the build, its programs stripped while cpack installs them.
package: build
	cd build && cpack -G DEB

test: build
	ctest --preset default -j $(JOBS)

# make format: clang-format and the .editorconfig repairs on the files changed
# since the commit in .format-base (make format FORMAT_ALL=1: on every file).
format:
	FORMAT_ALL=$(FORMAT_ALL) python3 tools/check_format.py --fix

# make run: the window against a demo installation made on first use in the
# build folder, with its own settings store and application folder, so a
# newcomer sees a season at once.  make run GP2=/path/to/gp2 uses your own
# GP2 folder and your own settings instead.
DEMO := $(CURDIR)/build/demo
DEMO_ENV := LAPFORGE_SETTINGS=$(DEMO)/settings.ini LAPFORGE_APP_FOLDER=$(DEMO)/app
CLI := $(CURDIR)/build/bin/lapforge-cli

run: run-build
ifeq ($(strip $(GP2)),)
	@$(MAKE) --no-print-directory demo
	$(DEMO_ENV) ./build/bin/lapforge $(DEMO)/Demo.lfs
else
	./build/bin/lapforge-cli --gp2 "$(GP2)" detect --store
	./build/bin/lapforge
endif

# The demo is made again when it is of an older layout (the odd files among
# the tracks, no stored track path, the settings not yet in settings.ini).
demo: run-build
	@if [ ! -f $(DEMO)/Demo.lfs ] || [ -f $(DEMO)/Tracks/NoInfo.dat ] || [ ! -f $(DEMO)/settings.ini ]; then \
	  set -e; rm -rf $(DEMO); mkdir -p $(DEMO)/app; \
	  $(DEMO_ENV) $(CLI) demo --store $(DEMO) >/dev/null; \
	  $(DEMO_ENV) $(CLI) --gp2 $(DEMO)/GP2 detect --store >/dev/null; \
	  $(DEMO_ENV) $(CLI) season new $(DEMO)/Demo.tmp.lfs; \
	  $(DEMO_ENV) $(CLI) --gp2 $(DEMO)/GP2 random $(DEMO)/Demo.tmp.lfs $(DEMO)/Tracks >/dev/null; \
	  mv $(DEMO)/Demo.tmp.lfs $(DEMO)/Demo.lfs; \
	  echo "Demo season: $(DEMO)/Demo.lfs"; \
	fi

# The window's tabs as pictures in docs/screenshots, for the README.
screenshots: build
	cmake --build --preset default --target screenshots

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# The fuzz targets of the archive readers under clang's libFuzzer (a bounded
# run from the seed corpus).  Not part of `make test`.
FUZZ_TOOLS := clang

fuzz: deps
	@dpkg-query -W -f='$${Status}' $(FUZZ_TOOLS) 2>/dev/null | grep -q "install ok installed" || \
	  { $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $(FUZZ_TOOLS); }
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	ctest --preset fuzz

# Speed of the lap-time list on large databases; needs GNU time for the
# peak memory.  Not part of `make test`.
BENCH_TOOLS := time

bench: build
	@dpkg-query -W -f='$${Status}' $(BENCH_TOOLS) 2>/dev/null | grep -q "install ok installed" || \
	  { $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $(BENCH_TOOLS); }
	sh benchmarks/laptimes.sh build/bin/lapforge-cli
	sh benchmarks/season.sh build/bin/lapforge-cli
	sh benchmarks/laptimes_delete.sh build/bin/lapforge-cli
	bash benchmarks/export.sh
	sh benchmarks/startup.sh
	sh benchmarks/cli_start.sh
	sh benchmarks/laptimes_window.sh
	sh benchmarks/gp2lap_config.sh build/bin/lapforge-cli
	sh benchmarks/pack.sh build/bin/lapforge-cli

clean:
	rm -rf build build-asan build-fuzz
