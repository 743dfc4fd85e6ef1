# cmake -DSOURCE_DIR=<Source folder> -P CheckNoModalLoops.cmake
# Fails when code under Source/ runs a modal loop (a synchronous alert, dialog or dispatch loop).
# JUCE 7.0.5's Linux event loop is not re-entrant: a loop nested in one of its callbacks can leave a
# quit unnoticed until some other event arrives. Alerts go through AlertQueue, dialogs through
# FileDialogs, both asynchronous.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/ReportFaults.cmake)

set(modal "runModalLoop|runDispatchLoopUntil|showMessageBox[ \t]*\\(|showOkCancelBox|showYesNoBox|showYesNoCancelBox|NativeMessageBox::show[ \t]*\\(|browseFor[A-Za-z]*[ \t]*\\(")
set(faults "")
file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(file ${files})
  file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "${modal}")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(APPEND faults "${file}: runs a modal loop: ${line}")
  endforeach()
endforeach()

report_faults(faults "No code runs a modal loop")
