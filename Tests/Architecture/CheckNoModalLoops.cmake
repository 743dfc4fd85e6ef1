# cmake -DROOT=<project folder> -P CheckNoModalLoops.cmake
# Fails when code under Source/ or Tools/ runs a modal loop (a synchronous alert, dialog, menu or
# dispatch loop). JUCE 7.0.5's Linux event loop is not re-entrant: a loop nested in one of its
# callbacks can leave a quit unnoticed until some other event arrives. Alerts go through AlertQueue,
# dialogs through FileDialogs, menus through showMenuAsync. The shipped JUCE build still permits
# modal loops, because the tests' dispatch loop needs them (docs/architecture.md says why), so this
# check stands in for the compiler.
cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/ReportFaults.cmake)

set(modal "runModalLoop|runDispatchLoop|showMessageBox[ \t]*\\(|showOkCancelBox|showYesNoBox|showYesNoCancelBox|NativeMessageBox::show[ \t]*\\(|browseFor[A-Za-z]*[ \t]*\\(|showModalDialog|ThreadWithProgressWindow|\\.showAt[ \t]*\\(|PopupMenu::show[ \t]*\\(|menu\\.show[ \t]*\\(")
set(faults "")
foreach(folder Source Tools)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} lines REGEX "${modal}")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND faults "${file}: runs a modal loop: ${line}")
    endforeach()
  endforeach()
endforeach()

report_faults(faults "No code runs a modal loop")
