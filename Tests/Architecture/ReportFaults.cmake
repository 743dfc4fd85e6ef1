# report_faults(LIST PASSED): fails with the faults in the list variable LIST, one a line, or
# prints PASSED when it is empty.
function(report_faults list passed)
  if(${list})
    list(JOIN ${list} "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
  message(STATUS "${passed}")
endfunction()
