# Each target does its own set-up on a fresh machine.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test demo device bench fuzz sanitize clean format

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: build
	@BUILD=$(BUILD) scripts/demo

# Vantrel.dylib and the app for the device (armv7 and arm64, signed) and their package, in
# out/device/.
device: build
	@test -f $(BUILD)/device/Vantrel.dylib || { echo "device: no device toolchain (scripts/install-deps)"; exit 1; }
	@echo "Package: $$(scripts/device-package $(BUILD)/device $(BUILD)/stage out/device)"

# Release build into build-bench; each measure beside its floor.
bench: deps
	@scripts/bench

# The long fuzz run (clang, libFuzzer): each target for RUNS executions in FUZZ_JOBS workers.
# A short run of each target for SECONDS: `make fuzz SECONDS=60`.
RUNS ?= 10000000
fuzz: deps
	@scripts/fuzz $(if $(SECONDS),$(SECONDS),--runs $(RUNS))

# The whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@scripts/ci-sanitize

clean:
	rm -rf $(BUILD) out

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i
