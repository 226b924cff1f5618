# Build, run and test entry points; each target installs what it needs first.
# `make demo` and `make test` work on a fresh Debian machine on their own.
# A failed configure drops the cache so that the next run configures again.
# The sanitizer run's configuration lives in tests/sanitizer/: a library
# preloaded into its processes keeps the GL driver loaded (its allocations
# stay reachable and its module known at exit), and lsan.supp names the
# driver's own leak. The ASan runtime then is not first in the library list,
# which verify_asan_link_order=0 allows.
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
	LD_PRELOAD=$(CURDIR)/build-asan/lib/libkeep_gl_driver.so \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	scripts/with-display ctest --test-dir build-asan --no-tests=error --output-on-failure -j$(NPROC)

clean:
	rm -rf build build-asan
