# The user interface: skin images, widgets, the status overlay and the main window's content.
set(LOWRIG_UI_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ResourceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SkinImages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FilmStripKnob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleImageButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleTextButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SimpleEditLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaintAdapter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BusySpinner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZoomWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PendingXEventPump.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainComponentControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainComponentUpdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RoutingPath.cpp
)

add_library(LowrigUI STATIC ${LOWRIG_UI_SOURCES})
target_include_directories(LowrigUI PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(LowrigUI PUBLIC LowrigJuce)
if(TARGET LowrigService)
  target_link_libraries(LowrigUI PUBLIC LowrigService)
endif()
lowrig_warnings(LowrigUI)
