# The level library: the format's parser and writer, the car's figures and the 220 layouts built
# in. The layouts' only source is levels/layouts/*.lvl; the C++ copy the game carries is written
# into the build tree from them (cmake/embed_layouts.cmake) whenever one of them changes.
#
#   carpark_levels_library(NAME) makes a static library NAME in the calling directory; the fuzz
#   build makes its own, instrumented, from the same files.
set(CARPARK_LEVELS_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

function(carpark_levels_library name)
  set(_root ${CARPARK_LEVELS_ROOT})
  # In mode order (the order of kModeFiles in levels/LevelFormat.h).
  set(_layouts ${_root}/levels/layouts/day.lvl ${_root}/levels/layouts/night.lvl
               ${_root}/levels/layouts/snow.lvl ${_root}/levels/layouts/rain.lvl)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${name}_generated/LevelData.cpp)
  add_custom_command(
    OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} "-DOUT=${_out}" "-DLAYOUTS=${_layouts}" -P ${_root}/cmake/embed_layouts.cmake
    DEPENDS ${_layouts} ${_root}/cmake/embed_layouts.cmake
    COMMENT "Building the level layouts into ${name}"
    VERBATIM)
  add_library(${name} STATIC ${_root}/levels/LevelFormat.cpp ${_out})
  target_include_directories(${name} PUBLIC ${_root})
endfunction()
