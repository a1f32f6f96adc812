# Runs the layer check over a small tree with deliberate wrong-way includes: it must fail, name
# exactly those includes (quoted and angled, spaced out, sideways inside the engine, from the
# level format and the tools, upwards between the rooms of app/, SDL above the window layer) and
# none of the allowed ones.
#   cmake -DCHECK=cmake/check_layers.cmake -DFIXTURE=tests/layers/fixture -P wrong_way_fails.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the layer check passed a tree with wrong-way includes:\n${out}${err}")
endif()
set(expected
    "engine/core/Clock.h: includes level/Gamemanager.h"
    "engine/render/Mesh.cpp: includes frontend/Menu.h"
    "engine/render/Mesh.cpp: includes engine/physics/Body.h"
    "levels/Format.h: includes content/Game.h"
    "tools/gen.cpp: includes engine/core/Engine.h"
    "content/kit/Panel.h: includes app/Desktop.h"
    "app/script/ScriptDriver.cpp: includes app/desktop/Desktop.h"
    "app/drivers/KeyboardDriver.cpp: includes app/script/ScriptDriver.h"
    "app/drivers/KeyboardDriver.cpp: includes app/KeyboardDriver.h"
    "app/drivers/KeyboardDriver.cpp: includes SDL_scancode.h")
foreach(line IN LISTS expected)
  string(FIND "${err}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the layer check missed \"${line}\":\n${err}")
  endif()
endforeach()
string(REGEX MATCHALL ": includes " reported "${err}")
list(LENGTH reported n)
list(LENGTH expected want)
if(NOT n EQUAL want)
  message(FATAL_ERROR "the layer check reported ${n} includes, ${want} are wrong:\n${err}")
endif()
