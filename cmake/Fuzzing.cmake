# LOWRIG_FUZZ builds the fuzz targets of Fuzz/ as libFuzzer programs: every target of the
# project, JUCE's modules included, gets libFuzzer's coverage instrumentation with ASan and
# UBSan. scripts/fuzz.sh configures such a build with clang.
option(LOWRIG_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)
if(LOWRIG_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LOWRIG_FUZZ needs clang: scripts/fuzz.sh configures the build")
  endif()
  if(NOT LOWRIG_SANITIZE STREQUAL "")
    message(FATAL_ERROR "LOWRIG_FUZZ brings its own sanitizers: leave LOWRIG_SANITIZE empty")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()
