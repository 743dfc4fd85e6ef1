# cmake -DROOT=<project folder> -P CheckEnvironment.cmake
# Fails when code under Source/ or Tools/ other than the two programs' mains reads the environment:
# the mains read it once, into the launch options, and hand it down.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/ReportFaults.cmake)

set(mains Source/App/Main.cpp Tools/LowrigTool/main.cpp)
set(reads "getenv[ \t]*\\(|std::getenv|secure_getenv|getEnvironmentVariable|[^A-Za-z_]environ[^A-Za-z_]|setenv[ \t]*\\(")
set(faults "")
foreach(folder Source Tools)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    if(file IN_LIST mains)
      continue()
    endif()
    file(STRINGS ${ROOT}/${file} lines REGEX "${reads}")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      if(NOT line MATCHES "^//")
        list(APPEND faults "${file}: reads the environment (only the mains do): ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()

report_faults(faults "Only the mains read the environment")
