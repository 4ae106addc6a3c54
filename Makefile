# The whole set-up: `make` builds, `make run` runs the app, `make test` builds and passes every test.
JOBS ?= $(shell nproc)

.PHONY: all deps configure run test sanitize fuzz bench clean

all: deps configure
	cmake --build --preset default -j $(JOBS)

deps:
	@tools/install-deps

configure: deps
	@test -f build/build.ninja || cmake --preset default

# The app starts in the toy scan scene; with no window back end it runs headless until Ctrl+C.
run: all
	build/bin/brombelki --scene ToyScan

test: all
	ctest --preset default -j $(JOBS)

sanitize: deps
	@test -f build-sanitize/build.ninja || cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

fuzz:
	@tools/install-deps --fuzz
	@test -f build-fuzz/build.ninja || cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS) --target fuzzers
	tools/run-fuzzers build-fuzz $(or $(FUZZ_SECONDS),30)

bench: all
	tools/run-benchmarks build

clean:
	rm -rf build build-sanitize build-fuzz
