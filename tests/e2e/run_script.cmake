# Runs one script against a fresh data folder.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# RUNNER: what runs the game where it is not a native program (node for the wasm build).
separate_arguments(RUNNER)
execute_process(COMMAND ${RUNNER} ${CARPARK} --headless --quiet --data-dir ${WORK} --script ${SCRIPT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "script ${SCRIPT} failed (exit ${rc})")
endif()
