# The editor service: parameter map, state machine and the device tasks. No JUCE.
add_library(LowrigService STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LowrigParamMap.h
  ${CMAKE_CURRENT_LIST_DIR}/LowrigParamMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorService.h
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorServiceRefresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorServiceWrites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorServiceBackup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorServiceFirmware.cpp)
target_include_directories(LowrigService PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(LowrigService PUBLIC Tolvane)
lowrig_warnings(LowrigService)
