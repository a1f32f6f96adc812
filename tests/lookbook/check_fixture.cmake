# The look book's checker over a fixture of faulty pictures: a flat splash, a night that is day
# with a faint tint, a snow picture with no white in it, a shot with no picture and a pause shot
# whose script checks no widget (only a comment and a saved key). It must fail and name each of
# them, and pass the plain day picture and the level selection's (named like a level's).
execute_process(COMMAND ${CHECKER} ${FIXTURE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the checker passed a fixture full of faults")
endif()
foreach(expected "FAULT splash: blank" "FAULT level-night-chase: reads as day"
                 "FAULT level-snow-chase: not white enough" "FAULT menu: no picture"
                 "FAULT pause: no expected widgets")
  string(FIND "${out}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the checker did not report: ${expected}")
  endif()
endforeach()
# Neither the plain day picture nor a screen whose name only starts like a level's.
foreach(sound "level-day-chase" "level-select-stars")
  string(FIND "${out}" "FAULT ${sound}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the checker faulted ${sound}")
  endif()
endforeach()
