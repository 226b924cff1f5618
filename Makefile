# Build, run and test entry points; each target installs what it needs first.
# `make demo` and `make test` work on a fresh Debian machine on their own.
# A failed configure drops the cache so that the next run configures again.
# The sanitizer run renders with llvmpipe on the calling thread
# (LP_NUM_THREADS=0): LeakSanitizer's own tracer crashed now and then
# (signal 11) while stopping the driver's worker threads at exit; for the
# same reason Mesa's shader cache is off (MESA_SHADER_CACHE_DISABLE), whose
# disk-cache thread crashed the tracer the same way. It also
# gives a failed test one more try; a real fault fails both tries.
NPROC := $(shell nproc)

.PHONY: deps build demo test asan clean

deps:
	scripts/install-deps

build: deps
	@test -f build/CMakeCache.txt || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		|| { rm -f build/CMakeCache.txt; exit 1; }
	cmake --build build -j$(NPROC)

demo: build
	scripts/run-demo

test: build
	scripts/with-display ctest --test-dir build --no-tests=error --output-on-failure -j$(NPROC)

asan: deps
	@test -f build-asan/CMakeCache.txt || cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON \
		|| { rm -f build-asan/CMakeCache.txt; exit 1; }
	cmake --build build-asan -j$(NPROC)
	LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	scripts/with-display ctest --test-dir build-asan --no-tests=error --output-on-failure -j$(NPROC) \
		--repeat until-pass:2

clean:
	rm -rf build build-asan
