# Instruments every target of the build for the libFuzzer targets of fuzz/: coverage for the
# fuzzer plus AddressSanitizer and UndefinedBehaviorSanitizer, with any undefined behaviour fatal
# so that the fuzzer reports it. Included from the top CMakeLists.txt before any target exists.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "BUSROUTE_FUZZ needs clang++ (the compiler is ${CMAKE_CXX_COMPILER_ID}): "
                      "install the Debian packages clang and libclang-rt-14-dev (tools/deps does "
                      "it) and configure with -DCMAKE_CXX_COMPILER=clang++")
endif()

set(BUSROUTE_FUZZ_SANITIZERS address,undefined)

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,${BUSROUTE_FUZZ_SANITIZERS}")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,${BUSROUTE_FUZZ_SANITIZERS}")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] BUSROUTE_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT BUSROUTE_HAVE_LIBFUZZER)
  message(FATAL_ERROR "clang++ cannot link a libFuzzer target with AddressSanitizer and "
                      "UndefinedBehaviorSanitizer: install the Debian package libclang-rt-14-dev "
                      "(tools/deps does it)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,${BUSROUTE_FUZZ_SANITIZERS}
                    -fno-sanitize-recover=all -fno-omit-frame-pointer)
# Programs other than the fuzz targets (busroute itself) still need the sanitizer runtimes.
add_link_options(-fsanitize=${BUSROUTE_FUZZ_SANITIZERS})
# The brief fuzz runs are CTest tests of the whole build, so ctest finds them from its root.
enable_testing()
