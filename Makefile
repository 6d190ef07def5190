# Two entry points for a fresh Debian machine: `make run` and `make test`.
# Each installs what is missing (apt-get, only the packages not yet present), builds and runs.

BUILD_TEST  := build/test
BUILD_REL   := build/release
BUILD_FUZZ  := build/fuzz
GENERATOR   := -G Ninja

.PHONY: run test bench fuzz deps build release clean

deps:
	@bash tools/install-deps.sh

release: deps
	@cmake -S . -B $(BUILD_REL) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_REL)

run: release
	@$(BUILD_REL)/game/klaxe

test: deps
	@cmake -S . -B $(BUILD_TEST) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DWERROR=$${CI:-OFF} >/dev/null
	@cmake --build $(BUILD_TEST)
	@cd $(BUILD_TEST) && ctest --output-on-failure --timeout 600 -j2

bench: release
	@cmake -S . -B $(BUILD_REL) -DBUILD_BENCH=ON >/dev/null
	@cmake --build $(BUILD_REL)
	@bash bench/run-all.sh $(BUILD_REL)

fuzz: deps
	@CXX=clang++ CC=clang cmake -S . -B $(BUILD_FUZZ) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON >/dev/null
	@cmake --build $(BUILD_FUZZ) --target fuzzers
	@bash tests/fuzz/run-fuzzers.sh $(BUILD_FUZZ)

clean:
	rm -rf build
