# cmake -DROOT=<project folder> -DCLANG_FORMAT=<program> -P CheckFormat.cmake
# Fails when a C++ file of the project drifts from .clang-format, naming each file.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/ReportFaults.cmake)

set(files "")
foreach(folder Source Tools Tests Benchmarks Fuzz)
  file(GLOB_RECURSE found ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.cc)
  list(APPEND files ${found})
endforeach()
list(SORT files)

set(faults "")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${files}
  WORKING_DIRECTORY ${ROOT} RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  string(REGEX MATCHALL "[^\n]+: error: [^\n]+" lines "${complaints}")
  set(drifting "")
  foreach(line ${lines})
    if(line MATCHES "^(.+):[0-9]+:[0-9]+: error:")
      file(RELATIVE_PATH name ${ROOT} ${CMAKE_MATCH_1})
      list(APPEND drifting ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES drifting)
  foreach(name ${drifting})
    list(APPEND faults "${name}: not formatted as .clang-format says (clang-format -i ${name})")
  endforeach()
  if(NOT faults)
    list(APPEND faults "clang-format failed: ${complaints}")
  endif()
endif()

report_faults(faults "Every C++ file follows .clang-format")
