# Set-up, build, run and test on a Debian 12 machine.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Seconds per harness of make fuzz (a campaign); executions per harness of the replay in make
# test (the corpus, then mutations from a fixed seed).
FUZZ_SECONDS ?= 300
REPLAY_RUNS  ?= 200
JOBS       ?= $(shell nproc)
DEMO       ?= demo-work
# dpkg-dev, file: the package's dependencies from its shared libraries; lintian: its checks.
# qt6-translations-l10n: Qt's own texts (buttons, file dialogs) in the user's language.
PACKAGES   := qt6-base-dev qt6-translations-l10n libsqlite3-dev cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev clang-format \
              dpkg-dev file lintian
# clang and its libFuzzer runtime (libclang_rt.fuzzer*.a) for the harnesses of fuzz/.
PACKAGES   += clang libclang-rt-14-dev

.PHONY: all setup build build-asan build-fuzz fuzz fuzz-replay run test test-asan reset-demo format \
        screenshots bench deb clean

all: build

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing: $$missing"; \
		SUDO=$$( [ "$$(id -u)" -eq 0 ] || echo sudo ); \
		$$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y $$missing; \
	fi

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

$(ASAN_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

build-asan: setup $(ASAN_BUILD)/CMakeCache.txt
	cmake --build $(ASAN_BUILD) -j $(JOBS)

$(FUZZ_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DMORVANE_SANITIZE=ON -DMORVANE_FUZZ=ON -DMORVANE_GUI=OFF

build-fuzz: setup $(FUZZ_BUILD)/CMakeCache.txt
	cmake --build $(FUZZ_BUILD) --target morvane_fuzzers -j $(JOBS)

# A fuzzing campaign: every harness for FUZZ_SECONDS (FUZZERS=... picks some), under
# AddressSanitizer and UndefinedBehaviorSanitizer; new inputs stay in $(FUZZ_BUILD)/fuzz-corpus/.
fuzz: build-fuzz
	fuzz/RunFuzzers.sh campaign $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZERS)

# Every harness replays its corpus and some mutations; a broken property fails the target.
fuzz-replay: build-fuzz
	fuzz/RunFuzzers.sh replay $(FUZZ_BUILD) $(REPLAY_RUNS) $(FUZZERS)

$(DEMO)/R1:
	rm -rf $(DEMO) && cp -r data/demo-controller $(DEMO)

reset-demo:
	rm -rf $(DEMO) && cp -r data/demo-controller $(DEMO)

run: build $(DEMO)/R1
	mkdir -p $(DEMO)/R1/Mada
	$(BUILD)/morvane --controller $(DEMO) --mada $(DEMO)/R1/Mada/

# Every tab, the safety screen and the version screen of the demo controller, rendered offscreen.
screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/morvane_screenshots docs/screenshots

test: build build-asan build-fuzz
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	fuzz/RunFuzzers.sh replay $(FUZZ_BUILD) $(REPLAY_RUNS)

# The Debian package, $(BUILD)/deb/morvane_<version>_<arch>.deb, checked by lintian.
deb: build
	rm -f $(BUILD)/deb/morvane_*.deb
	cd $(BUILD) && cpack -G DEB
	lintian --fail-on error $(BUILD)/deb/morvane_*.deb

format:
	find app cli common config madata grids save servo controller log tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

bench: build
	$(BUILD)/bench/morvane_bench
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/morvane_gui_bench

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
