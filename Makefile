# Build, run and test entry points (`make help` lists them). `make demo`,
# `make test` and the targets that need more tools install what is missing
# first and work on a fresh Debian machine on their own; `make build` only
# configures and builds. A failed configure drops the cache so that the next
# run configures again.
# The sanitizer run's configuration lives in tests/sanitizer/: a library
# preloaded into its processes keeps the GL driver loaded (its allocations
# stay reachable and its module known at exit), and lsan.supp names the
# driver's own leak. The ASan runtime then is not first in the library list,
# which verify_asan_link_order=0 allows. LeakSanitizer's tracer crashes at
# exit ("Tracer caught signal 11", reading a stale dynamic TLS entry of the
# main thread) after Mesa's threads have come and gone: the shader cache's
# thread (started when a frame makes the driver compile shaders of its own:
# multisampling, sRGB) and a pool of rasterizer threads, one per core. So the
# run keeps the shader cache off (MESA_SHADER_CACHE_DISABLE) and llvmpipe to
# one rasterizer thread (LP_NUM_THREADS=1); without them ViewRepaint's
# CameraSetToNil test crashed the tracer in six runs of six, the sRGB and
# multisample tests in five of six. Since GL calls past 1.1 go through
# libepoxy the tracer also crashed, in about one run of four of the core-
# profile tests (no thread involved: with LP_NUM_THREADS=0 too), reading a
# stale entry among the main thread's dynamic TLS blocks (those of the GL
# libraries the vendor library loads at run time); it no longer reads them
# when ASan does not intercept __tls_get_addr (intercept_tls_get_addr=0):
# 0 crashes in 10 runs, against 1 to 3 in 10, and the suite's leak checks
# find what they found before (the tree before libepoxy ran clean as it is).
NPROC := $(shell nproc)
# WERROR=ON makes compiler warnings errors (.ci/run sets it in CI; users do
# not get it). Given, it reconfigures a tree that was configured without it.
WERROR ?=
WERROR_FLAG := $(if $(WERROR),-DWERROR=$(WERROR))

# $(call configure,DIR,FLAGS): configures DIR when it has no cache yet (or
# WERROR is given); a failed configure drops the cache.
define configure
	@if [ ! -f $(1)/CMakeCache.txt ] || [ -n "$(WERROR)" ]; then \
	  cmake -S . -B $(1) $(2) $(WERROR_FLAG) || { rm -f $(1)/CMakeCache.txt; exit 1; }; fi
endef

# Windows: build-windows/ (i686, PE32) and build-windows64/ (x86_64, PE32+),
# cross-built with mingw-w64 and tested under Wine (scripts/with-wine). The
# cross builds run the host's formconv, built in build/ on its own, and their
# suites compare the demo's frames with the host's cube-demo's, built beside it.
WINDOWS_DIRS := build-windows build-windows64
windows_flags = -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-$(1).cmake \
	-DFORMCONV_EXECUTABLE=$(CURDIR)/build/bin/formconv

.PHONY: help deps build demo test asan docs clean deps-windows host-tools windows test-windows demo-windows package test-package

help:
	@echo "make demo          install what is missing, build, run cube-demo (a screenshot without a display)"
	@echo "make test          install what is missing, build, run the whole suite under an X server"
	@echo "make asan          the suite built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
	@echo "make build         configure and build into build/ (installs nothing)"
	@echo "make package       the Debian packages (CPack) into build/package/: liboglview1, liboglview-dev, oglview-tools"
	@echo "make test-package  those packages installed on a fresh Debian root (debootstrap), the examples built and run there"
	@echo "make docs          the API reference and the guide into build/docs/html; fails on a public member without a comment"
	@echo "make deps          install the missing Debian packages (scripts/install-deps)"
	@echo "make windows       cross-build for Windows, i686 and x86_64 (build-windows*/)"
	@echo "make test-windows  those builds' suites under Wine"
	@echo "make demo-windows  the 32-bit cube-demo.exe under Wine on Xvfb: its picture in build-windows/cube-demo.png"
	@echo "make clean         remove the build trees"
	@echo "WERROR=ON          with any of them: compiler warnings are errors (CI)"

deps:
	scripts/install-deps

build:
	$(call configure,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build build -j$(NPROC)

demo: deps
	@$(MAKE) --no-print-directory build
	scripts/run-demo

test: deps
	@$(MAKE) --no-print-directory build
	scripts/with-display ctest --test-dir build --no-tests=error --output-on-failure -j$(NPROC)

# The sanitizer tree builds the libraries static (BUILD_SHARED_LIBS=OFF),
# so that the suite also runs on the static option: the classes' registration
# there rests on keep_symbol (cmake/keep_symbol.cmake) and the installed
# package's link options.
asan: deps
	$(call configure,build-asan,-DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON -DBUILD_SHARED_LIBS=OFF)
	cmake --build build-asan -j$(NPROC)
	LD_PRELOAD=$(CURDIR)/build-asan/lib/libkeep_gl_driver.so MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=1 \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:verify_asan_link_order=0:intercept_tls_get_addr=0 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	scripts/with-display ctest --test-dir build-asan --no-tests=error --output-on-failure -j$(NPROC)

# The Debian packages (cmake/package.cmake) into build/package/: liboglview1
# (the shared libraries), liboglview-dev (headers, CMake package, oglview.pc,
# formconv) and oglview-tools (formshot, formview, cube-demo, orbit-viewer),
# made from build/'s RelWithDebInfo code, stripped.
package: deps
	@$(MAKE) --no-print-directory build
	rm -rf build/package
	cmake --build build --target package

# Installs those packages on a fresh Debian root, checks their layout and
# builds and runs the examples against them there (scripts/test-package;
# needs root).
test-package: package
	scripts/test-package build/package examples build/package-test

# Fails, listing them, when a public member of a public header has no
# comment (CI runs it).
docs: deps
	scripts/install-deps --docs
	$(call configure,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build build --target formconv -j$(NPROC)
	scripts/make-docs build/docs

deps-windows:
	scripts/install-deps --windows

host-tools: deps
	$(call configure,build,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	cmake --build build --target formconv describe-classes cube-demo -j$(NPROC)

windows: deps-windows host-tools
	$(call configure,build-windows,$(call windows_flags,i686))
	$(call configure,build-windows64,$(call windows_flags,x86_64))
	cmake --build build-windows -j$(NPROC)
	cmake --build build-windows64 -j$(NPROC)

# Both builds' suites under Wine on a private Xvfb each.
test-windows: windows
	@for dir in $(WINDOWS_DIRS); do \
		echo "+ $$dir under Wine"; \
		scripts/with-display scripts/with-wine $$dir \
			ctest --test-dir $$dir --no-tests=error --output-on-failure -j$(NPROC) --timeout 300 || exit 1; \
	done

# The 32-bit demo under Wine on a private Xvfb; its view's picture is read
# from the view's own X window by the host build's x-window.
demo-windows: windows
	cmake --build build --target x-window -j$(NPROC)
	scripts/run-demo-windows build-windows

clean:
	rm -rf build build-asan $(WINDOWS_DIRS)
