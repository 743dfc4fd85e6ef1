# Applied to every target of the project, JUCE's modules included, so that
# TSan sees every access and ASan every allocation. -O1 with line tables only keeps
# reports readable and halves the build's time compared with full debug information.
if(LOWRIG_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
elseif(LOWRIG_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=thread)
elseif(NOT LOWRIG_SANITIZE STREQUAL "")
  message(FATAL_ERROR "LOWRIG_SANITIZE must be empty, 'address' or 'thread'")
endif()
