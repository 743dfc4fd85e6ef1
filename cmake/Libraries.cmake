# The project's libraries and what each may use. This table is the dependency graph: it gives each
# library its link line, and the architecture test checks every include against it.
set(LOWRIG_LIBRARIES
  Core
  DeviceLink
  DeviceData
  DeviceProtocol
  DataFiles
  Bundles
  CabinetImport
  ResponsePlot
  BuiltInData
  EditorService
  Rigs
  Commands
  SimulatedDevice
  ConnectionDoctor
  JuceModules
  GUIThread
  DeviceBackend
  Launch
  UpdateCheck
  UI
  Scripting
  App)

set(LOWRIG_USES_Core "")
set(LOWRIG_USES_DeviceLink Core)
set(LOWRIG_USES_DeviceData Core)
set(LOWRIG_USES_DeviceProtocol Core DeviceLink DeviceData)
set(LOWRIG_USES_DataFiles Core DeviceData)
set(LOWRIG_USES_Bundles Core DeviceData DataFiles JuceModules)
set(LOWRIG_USES_CabinetImport Core DeviceData DataFiles BuiltInData)
set(LOWRIG_USES_ResponsePlot JuceModules)
set(LOWRIG_USES_BuiltInData "")
set(LOWRIG_USES_EditorService Core DeviceLink DeviceData DeviceProtocol)
set(LOWRIG_USES_Rigs Core DeviceData Bundles EditorService JuceModules)
set(LOWRIG_USES_Commands Core DeviceData DataFiles Bundles CabinetImport BuiltInData EditorService JuceModules)
set(LOWRIG_USES_SimulatedDevice Core DeviceLink)
set(LOWRIG_USES_ConnectionDoctor DeviceLink)
set(LOWRIG_USES_JuceModules "")
set(LOWRIG_USES_GUIThread JuceModules)
set(LOWRIG_USES_DeviceBackend Core DeviceLink DeviceProtocol SimulatedDevice JuceModules)
set(LOWRIG_USES_Launch EditorService DeviceBackend)
set(LOWRIG_USES_UpdateCheck Core GUIThread JuceModules)
set(LOWRIG_USES_UI Bundles CabinetImport ResponsePlot BuiltInData EditorService Commands GUIThread JuceModules)
set(LOWRIG_USES_Scripting Core UI Bundles JuceModules)
set(LOWRIG_USES_App Core EditorService DeviceBackend Launch GUIThread UpdateCheck UI Bundles ConnectionDoctor JuceModules)

# The namespace of each library's names; empty for the global namespace, where the window's classes
# are (MainComponent, ZoomWindow, FilmStripKnob). The shared protocol library is Tolvane's, the
# service and what the Lowrig programs build on it Lowrig's. Checked by
# Architecture.EveryHeaderKeepsToItsLibrarysNamespace.
set(LOWRIG_NAMESPACE_Core Tolvane)
set(LOWRIG_NAMESPACE_DeviceLink Tolvane)
set(LOWRIG_NAMESPACE_DeviceData Tolvane)
set(LOWRIG_NAMESPACE_DeviceProtocol Tolvane)
set(LOWRIG_NAMESPACE_DataFiles Tolvane)
set(LOWRIG_NAMESPACE_Bundles Lowrig)
set(LOWRIG_NAMESPACE_CabinetImport Tolvane)
set(LOWRIG_NAMESPACE_Commands Commands)
set(LOWRIG_NAMESPACE_BuiltInData LowrigBuiltInData)
set(LOWRIG_NAMESPACE_EditorService Lowrig)
set(LOWRIG_NAMESPACE_SimulatedDevice Simulation)
set(LOWRIG_NAMESPACE_GUIThread GUIThread)
set(LOWRIG_NAMESPACE_DeviceBackend Lowrig)
set(LOWRIG_NAMESPACE_Launch Lowrig)
set(LOWRIG_NAMESPACE_ConnectionDoctor Lowrig)
set(LOWRIG_NAMESPACE_Rigs Lowrig)
set(LOWRIG_NAMESPACE_UpdateCheck UpdateCheck)
set(LOWRIG_NAMESPACE_ResponsePlot "")
set(LOWRIG_ALSO_NAMESPACES_ResponsePlot ResponseAxis)
set(LOWRIG_NAMESPACE_UI "")
set(LOWRIG_ALSO_NAMESPACES_UI LowrigSkin SkinColours WindowPlacement)
set(LOWRIG_NAMESPACE_Scripting "")
set(LOWRIG_NAMESPACE_App "")

# Each library publishes an include root holding only a link to its own folder, so that
# "DeviceLink/USBDeviceManager.h" is found only by code that links DeviceLink.
set(LOWRIG_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(lowrig_publish_folder name)
  set(root ${LOWRIG_INCLUDE_ROOTS}/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/Source/${name} ${root}/${name} SYMBOLIC)
  target_include_directories(${name} PUBLIC ${root})
endfunction()

# lowrig_add_library(Name [EXCLUDE file...]): a static library of every source below Source/Name
# but the excluded ones, linking what the table lets it use.
function(lowrig_add_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EXCLUDE")
  if(NOT name IN_LIST LOWRIG_LIBRARIES)
    message(FATAL_ERROR "${name} is not in the table of libraries")
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/Source/${name}/*.cpp ${PROJECT_SOURCE_DIR}/Source/${name}/*.h)
  foreach(excluded ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/Source/${name}/${excluded})
  endforeach()
  if(NOT sources)
    message(FATAL_ERROR "Source/${name} holds no source file")
  endif()
  add_library(${name} STATIC ${sources})
  lowrig_publish_folder(${name})
  # A library its headers include is linked PUBLIC, so that its users find those headers too; any
  # other PRIVATE, so that "a header of a library that is not linked is not found" holds at every
  # level.
  set(exposed "")
  foreach(source ${sources})
    if(source MATCHES "\\.h$")
      file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include")
      foreach(line ${lines})
        if(line MATCHES "#[ \t]*include[ \t]*\"([A-Za-z]+)/")
          list(APPEND exposed ${CMAKE_MATCH_1})
        elseif(line MATCHES "#[ \t]*include[ \t]*<juce_")
          list(APPEND exposed JuceModules)
        endif()
      endforeach()
    endif()
  endforeach()
  set(public "")
  foreach(used ${LOWRIG_USES_${name}})
    if(used IN_LIST exposed)
      target_link_libraries(${name} PUBLIC ${used})
      list(APPEND public ${used})
    else()
      target_link_libraries(${name} PRIVATE ${used})
    endif()
  endforeach()
  # For the include check of programs and tests.
  set_property(GLOBAL PROPERTY LOWRIG_EXPOSES_${name} ${public})
  lowrig_warnings(${name})
endfunction()

# Only the editor's main (Source/App/Main.cpp, outside the App library) constructs what Scripting
# holds; no library and no other program may use it but its own tests.
set(LOWRIG_PROGRAMS_ONLY_Scripting LowrigEditor ScriptingTests)

# Finer limits: a library that may use only some headers of another.
set(LOWRIG_ONLY_SimulatedDevice_FROM_DeviceLink HIDAPI.h)
