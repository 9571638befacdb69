# Front door for a fresh Debian 12 machine: every target does its own set-up.
#   make run    installs what is missing, builds, starts the program
#   make test   the same, then every test, also under AddressSanitizer + UBSan
JOBS   ?= $(shell nproc)
CMAKE  := cmake
CONFIG := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAN_WERROR=ON

.PHONY: all setup build build-asan run test test-plain test-asan install soak clean

all: build

setup:
	@scripts/setup-debian

build: setup
	@$(CMAKE) -S . -B build $(CONFIG) >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

build-asan: setup
	@$(CMAKE) -S . -B build-asan $(CONFIG) -DQUORVAN_SANITIZE=ON >/dev/null
	@$(CMAKE) --build build-asan -j $(JOBS)

run: build
	./build/quorvan

test-plain: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: build-asan
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

test: test-plain test-asan

# A long soak of the whole session under the sanitizers: SOAK_LOADS loads for each of
# SOAK_SEEDS seeds.
SOAK_LOADS ?= 5000
SOAK_SEEDS ?= 8
soak: build-asan
	QUORVAN_SOAK_LOADS=$(SOAK_LOADS) QUORVAN_SOAK_SEEDS=$(SOAK_SEEDS) build-asan/tests/soak_tests

# PREFIX=/usr/local by default; DESTDIR is honoured.
PREFIX ?= /usr/local
install: build
	$(CMAKE) --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan
