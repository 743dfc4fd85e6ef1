# Warnings for the project's own targets; JUCE's headers come in as system headers.
function(lowrig_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wpedantic)
endfunction()
