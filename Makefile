# The two set-up commands of the README:
#   make play   builds the door alone and starts it in local mode on a demo data
#               directory (the tests are built by make test)
#   make test   builds and runs every test
#   make install  installs the programs, the guides, the examples and the man
#               pages under PREFIX (/usr/local); DESTDIR is honoured
#   make deb    builds the Debian package vantorum_<version>_<arch>.deb in
#               $(DEB_BUILD)/package (programs linked against Debian's shared
#               libraries, Debian's build flags), then checks it: lintian finds
#               no error, its programs run
#   make fuzz   builds the libFuzzer targets with clang in build-fuzz and runs
#               each for FUZZ_SECONDS (60); crashes land in fuzz/crashes/<target>/
#   make tidy   runs clang-tidy (the checks of .clang-tidy) over src/ with the
#               build's compile commands; any finding fails it (needs Debian's
#               clang-tidy-14, which only this target uses)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
DEB_BUILD ?= build-deb
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= bbsdev command_line dropfile key_decoder online_doc records telnet
RUN_CLANG_TIDY ?= run-clang-tidy-14

.PHONY: all build play test install deb fuzz tidy deps clean

all: build

deps:
	@scripts/ensure-deps

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

# Only what the first screen needs: the door (and the guide it shows).
play: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target vanto
	@mkdir -p demo
	@cp docs/ONLINE.DOC demo/ONLINE.DOC
	cd demo && ../$(BUILD)/vanto /L

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

deb:
	@scripts/ensure-deps --deb
	rm -rf $(DEB_BUILD)
	export DEB_BUILD_MAINT_OPTIONS=hardening=+all && eval "$$(dpkg-buildflags --export=sh)" && \
	  cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
	    -DVANTO_PACKAGE=ON -DVANTO_STATIC=OFF -DVANTO_TESTS=OFF && \
	  cmake --build $(DEB_BUILD) -j $(JOBS)
	cd $(DEB_BUILD) && cpack -G DEB
	scripts/check-deb $(DEB_BUILD)/package/vantorum_*.deb

$(FUZZ_BUILD)/CMakeCache.txt:
	cmake -S . -B $(FUZZ_BUILD) -DVANTO_FUZZ=ON -DVANTO_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

# New inputs go to $(FUZZ_BUILD)/corpus/<target>; the committed seeds are only read.
fuzz: $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) -j $(JOBS) $(addprefix --target fuzz_,$(FUZZ_TARGETS))
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t fuzz/crashes/$$t; \
	  echo "== fuzz_$$t for $(FUZZ_SECONDS) s"; \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 -close_fd_mask=2 \
	    -artifact_prefix=$(CURDIR)/fuzz/crashes/$$t/ $(abspath $(FUZZ_BUILD))/corpus/$$t $(CURDIR)/fuzz/corpus/$$t; \
	done

# -Wno-error: clang counts more conversions than GCC, whose warnings fail the build.
tidy: build
	@command -v $(RUN_CLANG_TIDY) >/dev/null || { echo "make tidy needs clang-tidy: apt-get install clang-tidy-14" >&2; exit 1; }
	$(RUN_CLANG_TIDY) -p $(BUILD) -quiet -j $(JOBS) -extra-arg=-Wno-error '$(CURDIR)/src/'

clean:
	rm -rf $(BUILD)
