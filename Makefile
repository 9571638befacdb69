# Front door for a fresh Debian 12 machine: every target does its own set-up.
#   make run    installs what building and running need (scripts/debian-packages-run),
#               builds the program alone, starts it
#   make test   installs the test tools too (scripts/debian-packages-test), builds
#               everything, runs every test, also under AddressSanitizer + UBSan, and a
#               short fixed run of every fuzz target
#   make deb    the Debian package, build/quorvan_<version>_amd64.deb
#   make install  the program, its manual page and documents under PREFIX
#   make fuzz   runs every fuzz target FUZZ_SECONDS seconds (default 60) each
#   make bench  the benchmarks: start-up, CPU while waiting at a prompt, key to echo
#   make format lays the sources out as .clang-format says
JOBS   ?= $(shell nproc)
CMAKE  := cmake
# Optimised, with line tables (-g1) for backtraces, profilers and the sanitizers'
# reports: the full debug information of -g made building the program half as long
# again. A debugging session wants its own build directory with -g.
CONFIG := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVAN_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

.PHONY: all setup setup-run program deb build build-asan build-fuzz run test test-plain test-asan test-fuzz fuzz install soak bench clean format format-check

all: build

# What the program needs, and what the tests need on top.
setup-run:
	@scripts/setup-debian run

setup:
	@scripts/setup-debian run test

# The program alone. A build directory configured with the tests keeps them, but only the
# program is built here.
program: setup-run
	@$(CMAKE) -S . -B build $(CONFIG) >/dev/null
	@$(CMAKE) --build build -j $(JOBS) --target quorvan

build: setup
	@$(CMAKE) -S . -B build $(CONFIG) -DQUORVAN_TESTS=ON >/dev/null
	@$(CMAKE) --build build -j $(JOBS)

build-asan: setup
	@$(CMAKE) -S . -B build-asan $(CONFIG) -DQUORVAN_SANITIZE=ON -DQUORVAN_TESTS=ON >/dev/null
	@$(CMAKE) --build build-asan -j $(JOBS)

# The fuzz targets: clang, libFuzzer, ASan and UBSan, in a build directory of their own.
FUZZ_TARGETS := $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
FUZZ_SECONDS ?= 60
FUZZ_RUNS    ?= 20000
FUZZ_FLAGS   := -max_len=1024 -print_final_stats=1
# A target's dictionary, fuzz/NAME.dict, when it has one.
fuzz_dict = $$([ -f fuzz/$$t.dict ] && echo -dict=fuzz/$$t.dict)

build-fuzz: setup
	@$(CMAKE) -S . -B build-fuzz $(CONFIG) -DCMAKE_CXX_COMPILER=clang++ -DQUORVAN_FUZZ=ON >/dev/null
	@$(CMAKE) --build build-fuzz -j $(JOBS) --target fuzzers

run: program
	./build/quorvan

test-plain: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

test-asan: build-asan
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

# Each target FUZZ_RUNS inputs from a fixed seed, starting from its committed corpus;
# new inputs go to build-fuzz, never into fuzz/corpus.
test-fuzz: build-fuzz
	@for t in $(FUZZ_TARGETS); do \
	  rm -rf build-fuzz/corpus-test/$$t; mkdir -p build-fuzz/corpus-test/$$t build-fuzz/artifacts; \
	  if build-fuzz/fuzz/$${t}_fuzz $(FUZZ_FLAGS) $(fuzz_dict) -runs=$(FUZZ_RUNS) -seed=1 \
	      -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus-test/$$t fuzz/corpus/$$t \
	      >build-fuzz/test-$$t.log 2>&1; \
	  then echo "fuzz $$t: $(FUZZ_RUNS) runs, no fault"; \
	  else cat build-fuzz/test-$$t.log; echo "fuzz $$t: FAILED (input kept in build-fuzz/artifacts)"; exit 1; fi; \
	done

# Each target FUZZ_SECONDS seconds; the corpus found grows in build-fuzz/corpus.
fuzz: build-fuzz
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build-fuzz/corpus/$$t build-fuzz/artifacts; \
	  echo "fuzz $$t for $(FUZZ_SECONDS) s"; \
	  build-fuzz/fuzz/$${t}_fuzz $(FUZZ_FLAGS) $(fuzz_dict) -max_total_time=$(FUZZ_SECONDS) \
	    -artifact_prefix=build-fuzz/artifacts/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

test: format-check test-plain test-asan test-fuzz

# The layout of .clang-format: `make format` applies it, `make format-check` (part of
# `make test`) lists the files that drift from it and fails.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)
format: setup
	@clang-format -i $(FORMAT_FILES)

format-check: setup
	@drift=$$(for f in $(FORMAT_FILES); do clang-format --dry-run -Werror "$$f" >/dev/null 2>&1 || echo "$$f"; done); \
	if [ -n "$$drift" ]; then echo "These files drift from .clang-format (make format mends them):"; echo "$$drift"; exit 1; fi

# A long soak of the whole session under the sanitizers: SOAK_LOADS loads for each of
# SOAK_SEEDS seeds.
SOAK_LOADS ?= 5000
SOAK_SEEDS ?= 8
soak: build-asan
	QUORVAN_SOAK_LOADS=$(SOAK_LOADS) QUORVAN_SOAK_SEEDS=$(SOAK_SEEDS) build-asan/tests/soak_tests

# PREFIX=/usr/local by default; DESTDIR is honoured.
PREFIX ?= /usr/local
install: program
	@$(CMAKE) --build build -j $(JOBS)
	$(CMAKE) --install build --prefix $(PREFIX)

# CPack's DEB generator over the install rules (packaging/package.cmake).
deb: program
	@$(CMAKE) --build build -j $(JOBS)
	@cd build && cpack -G DEB

# The benchmarks of bench/, each figure measured side by side with its yardstick.
bench: build
	@$(CMAKE) --build build -j $(JOBS) --target bench

clean:
	rm -rf build build-asan build-fuzz
