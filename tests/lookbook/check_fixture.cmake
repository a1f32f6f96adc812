# The look book's checker over a fixture of faulty pictures: a flat splash, a night that is day
# with a faint tint, a snow picture with no white in it and a shot with no picture. It must fail
# and name each of them, and pass the plain day picture.
execute_process(COMMAND ${CHECKER} ${FIXTURE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the checker passed a fixture full of faults")
endif()
foreach(expected "FAULT splash: blank" "FAULT level-night-chase: reads as day"
                 "FAULT level-snow-chase: not white enough" "FAULT menu: no picture")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not report: ${expected}")
  endif()
endforeach()
string(FIND "${out}" "FAULT level-day-chase" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the checker faulted the plain day picture")
endif()
