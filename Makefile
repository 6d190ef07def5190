# Two entry points for a fresh Debian machine: `make run` and `make test`.
# Each installs what its purpose needs and is missing (apt-get, only the packages not yet present),
# builds only what it uses, and runs.

BUILD_TEST  := build/test
BUILD_REL   := build/release
BUILD_BENCH := build/bench
BUILD_FUZZ  := build/fuzz
BUILD_DEB   := build/deb
GENERATOR   := -G Ninja
PROGRAMS    := klaxe xklaxe kurvolt kwello

# `make install PREFIX=/usr DESTDIR=/tmp/stage`
PREFIX      ?= /usr/local
DESTDIR     ?=

.PHONY: run test bench fuzz install deb pictures release clean

release:
	@bash tools/install-deps.sh run
	@echo "Configuring the programs in $(BUILD_REL)"
	@cmake -S . -B $(BUILD_REL) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	@cmake --build $(BUILD_REL) --target $(PROGRAMS)

run: release
	@$(BUILD_REL)/game/klaxe

test:
	@bash tools/install-deps.sh run test
	@echo "Configuring the tests (AddressSanitizer, UndefinedBehaviorSanitizer) in $(BUILD_TEST)"
	@cmake -S . -B $(BUILD_TEST) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=$${CI:-OFF}
	@cmake --build $(BUILD_TEST)
	@cd $(BUILD_TEST) && ctest --output-on-failure --timeout 600 -j2

bench:
	@bash tools/install-deps.sh run bench
	@cmake -S . -B $(BUILD_BENCH) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF -DBUILD_BENCH=ON
	@cmake --build $(BUILD_BENCH)
	@bash bench/run-all.sh $(BUILD_BENCH)

fuzz:
	@bash tools/install-deps.sh run fuzz
	@CXX=clang++ CC=clang cmake -S . -B $(BUILD_FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON \
	  -DBUILD_TESTS=OFF
	@cmake --build $(BUILD_FUZZ) --target fuzzers
	@bash tests/fuzz/run-fuzzers.sh $(BUILD_FUZZ)

install: release
	@DESTDIR=$(DESTDIR) cmake --install $(BUILD_REL)

# A Debian package of the three programs in build/deb/, for `apt install ./build/deb/klaxe_*.deb`.
deb:
	@bash tools/install-deps.sh run deb
	@cmake -S . -B $(BUILD_DEB) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr
	@cmake --build $(BUILD_DEB) --target $(PROGRAMS)
	@cd $(BUILD_DEB) && cpack -G DEB
	@ls $(BUILD_DEB)/*.deb

# The README's pictures in docs/ (not part of the tests).
pictures: release
	@bash tools/install-deps.sh run pictures
	@bash tools/make-pictures.sh $(BUILD_REL)

clean:
	rm -rf build
