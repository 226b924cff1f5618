# Build, run and test entry points; each target installs what it needs first.
# `make demo` and `make test` work on a fresh Debian machine on their own.
# A failed configure drops the cache so that the next run configures again.
# The sanitizer run's configuration lives in tests/sanitizer/: a library
# preloaded into its processes keeps the GL driver loaded (its allocations
# stay reachable and its module known at exit), and lsan.supp names the
# driver's own leak. The ASan runtime then is not first in the library list,
# which verify_asan_link_order=0 allows.
NPROC := $(shell nproc)

# Windows: build-windows/ (i686, PE32) and build-windows64/ (x86_64, PE32+),
# cross-built with mingw-w64 and tested under Wine (scripts/with-wine). The
# cross builds run the host's formconv, built in build/ on its own.
WINDOWS_DIRS := build-windows build-windows64

.PHONY: deps build demo test asan clean deps-windows host-formconv windows test-windows demo-windows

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

deps-windows:
	scripts/install-deps --windows

host-formconv: deps
	@test -f build/CMakeCache.txt || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		|| { rm -f build/CMakeCache.txt; exit 1; }
	cmake --build build --target formconv -j$(NPROC)

windows: deps-windows host-formconv
	@for dir in $(WINDOWS_DIRS); do \
		case $$dir in *64) cpu=x86_64 ;; *) cpu=i686 ;; esac; \
		test -f $$dir/CMakeCache.txt || cmake -S . -B $$dir -DCMAKE_BUILD_TYPE=RelWithDebInfo \
			-DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$$cpu.cmake \
			-DFORMCONV_EXECUTABLE=$(CURDIR)/build/bin/formconv \
			|| { rm -f $$dir/CMakeCache.txt; exit 1; }; \
	done
	cmake --build build-windows -j$(NPROC)
	cmake --build build-windows64 -j$(NPROC)

# Both builds' suites under Wine on a private Xvfb each.
test-windows: windows
	@for dir in $(WINDOWS_DIRS); do \
		echo "+ $$dir under Wine"; \
		scripts/with-display scripts/with-wine $$dir \
			ctest --test-dir $$dir --no-tests=error --output-on-failure -j$(NPROC) || exit 1; \
	done

clean:
	rm -rf build build-asan $(WINDOWS_DIRS)
