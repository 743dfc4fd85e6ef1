# The application shell: lifecycle, device connection, the simulated device mode and the window.
# A library of its own so that the tests drive the same application object as the program.
add_library(LowrigEditorApp STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorApplication.h
  ${CMAKE_CURRENT_LIST_DIR}/LowrigEditorApplication.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Connection.h
  ${CMAKE_CURRENT_LIST_DIR}/Connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HidBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/HidBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedDeviceMode.h
  ${CMAKE_CURRENT_LIST_DIR}/SimulatedDeviceMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResourceLocation.h
  ${CMAKE_CURRENT_LIST_DIR}/ResourceLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignal.h
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignal.cpp)
target_include_directories(LowrigEditorApp PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(LowrigEditorApp PUBLIC LowrigService LowrigUI LowrigSimulator Tolvane LowrigJuce)
lowrig_warnings(LowrigEditorApp)

juce_add_gui_app(LowrigEditor PRODUCT_NAME "Lowrig Editor" VERSION 1.2.1.0)
target_sources(LowrigEditor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/Main.cpp)
target_link_libraries(LowrigEditor PRIVATE LowrigEditorApp)
lowrig_warnings(LowrigEditor)
install(TARGETS LowrigEditor RUNTIME DESTINATION bin)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/69-lowrig.rules DESTINATION lib/udev/rules.d)

# The skin's resource file goes beside the program (and, installed, into share/lowrig-editor).
# Its generator is a tool added after this folder, hence the deferred call.
function(lowrig_editor_place_resources)
  if(NOT TARGET LowrigResources)
    return()
  endif()
  # The folder by property, not by $<TARGET_FILE_DIR>, which would make this depend on the program.
  get_target_property(program_folder LowrigEditor RUNTIME_OUTPUT_DIRECTORY)
  add_custom_target(LowrigEditorResources
    COMMAND ${CMAKE_COMMAND} -E make_directory ${program_folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${LOWRIG_RESOURCES_BIN} ${program_folder}/resources.bin
    VERBATIM)
  add_dependencies(LowrigEditorResources LowrigResources)
  add_dependencies(LowrigEditor LowrigEditorResources)
  install(FILES ${LOWRIG_RESOURCES_BIN} DESTINATION share/lowrig-editor)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL lowrig_editor_place_resources)
