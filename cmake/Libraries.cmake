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
  BuiltInData
  EditorService
  Commands
  SimulatedDevice
  JuceModules
  DeviceBackend
  UpdateCheck
  UI
  App)

set(LOWRIG_USES_Core "")
set(LOWRIG_USES_DeviceLink Core)
set(LOWRIG_USES_DeviceData Core)
set(LOWRIG_USES_DeviceProtocol Core DeviceLink DeviceData)
set(LOWRIG_USES_DataFiles Core DeviceData)
set(LOWRIG_USES_Bundles Core DeviceData DataFiles JuceModules)
set(LOWRIG_USES_CabinetImport Core DeviceData DataFiles BuiltInData)
set(LOWRIG_USES_BuiltInData "")
set(LOWRIG_USES_EditorService Core DeviceLink DeviceData DeviceProtocol)
set(LOWRIG_USES_Commands Core DeviceData DataFiles Bundles CabinetImport BuiltInData EditorService JuceModules)
set(LOWRIG_USES_SimulatedDevice Core DeviceLink)
set(LOWRIG_USES_JuceModules "")
set(LOWRIG_USES_DeviceBackend Core DeviceLink DeviceProtocol SimulatedDevice JuceModules)
set(LOWRIG_USES_UpdateCheck Core JuceModules)
set(LOWRIG_USES_UI Core Bundles EditorService Commands JuceModules)
set(LOWRIG_USES_App Core DeviceLink DeviceProtocol EditorService DeviceBackend SimulatedDevice UpdateCheck UI Bundles JuceModules)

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
  target_link_libraries(${name} PUBLIC ${LOWRIG_USES_${name}})
  lowrig_warnings(${name})
endfunction()

# Finer limits: a library that may use only some headers of another.
set(LOWRIG_ONLY_SimulatedDevice_FROM_DeviceLink HidApi.h)
