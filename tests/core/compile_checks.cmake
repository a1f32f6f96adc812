# Compiles tests/core/compile_checks/typed_invoke.cpp for one case and checks the outcome:
# EXPECT is "compiles" or the text the compiler's error must contain.
# -DCXX=compiler -DSOURCE_DIR=repository root -DCASE=n -DEXPECT=...
execute_process(
  COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE_DIR} -DCARPARK_CASE=${CASE}
          ${SOURCE_DIR}/tests/core/compile_checks/typed_invoke.cpp
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(EXPECT STREQUAL "compiles")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "case ${CASE} should compile:\n${out}")
  endif()
elseif(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiled, but it must not")
else()
  string(FIND "${out}" "${EXPECT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "case ${CASE} failed to compile, but not with \"${EXPECT}\":\n${out}")
  endif()
endif()
