# One entry point: make run starts the program, make test runs every test.
PACKAGES := cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev \
            qt6-base-dev qt6-base-dev-tools libgl-dev
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: deps build test run test-asan clean bench

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)

run: build
	./build/bin/lapforge

test-asan: deps
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# Speed of the lap-time list on large databases; needs GNU time for the
# peak memory.  Not part of `make test`.
BENCH_TOOLS := time

bench: build
	@dpkg-query -W -f='$${Status}' $(BENCH_TOOLS) 2>/dev/null | grep -q "install ok installed" || \
	  { $(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $(BENCH_TOOLS); }
	sh bench/laptimes.sh build/bin/lapforge-cli

clean:
	rm -rf build build-asan
