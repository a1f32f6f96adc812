# The browser build (emscripten, through web.sh): the libraries web.sh built for wasm under
# CARPARK_WEB_PREFIX, offered under the target names the desktop build gets from pkg-config, so
# every folder's target links the same names on both.
set(CARPARK_WEB_PREFIX "" CACHE PATH "Where web.sh installed SDL2, Bullet and SQLite for wasm")
if(NOT CARPARK_WEB_PREFIX)
  message(FATAL_ERROR "The browser build is made by ./web.sh (CARPARK_WEB_PREFIX is not set)")
endif()
option(CARPARK_WEB_TESTS "Build the test binaries for wasm, run under node" OFF)

# What emscripten's C++ library lacks, in one folder (cmake/web/compat), included before all else;
# Debian's stb headers through a folder of their own (the rest of /usr/include is the host's).
set(_web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_web_include})
if(NOT EXISTS ${_web_include}/stb)
  file(CREATE_LINK /usr/include/stb ${_web_include}/stb SYMBOLIC)
endif()
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/compat)
include_directories(SYSTEM ${_web_include})
add_compile_options(-fexceptions "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web/compat/carpark_web_compat.h")
add_link_options(-fexceptions)
# musl's getifaddrs reaches emscripten's socket calls, whose JS side needs these two from libc;
# emscripten 3.1.6 does not keep them by itself. (A target's own list must name them too.)
set(CARPARK_WEB_LIBC_EXPORTS _htons,_ntohs)
add_link_options(-sEXPORTED_FUNCTIONS=_main,${CARPARK_WEB_LIBC_EXPORTS})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${CARPARK_WEB_PREFIX}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${CARPARK_WEB_PREFIX}/lib/libSDL2.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${CARPARK_WEB_PREFIX}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE ${CARPARK_WEB_PREFIX}/lib/libBulletDynamics.a
                      ${CARPARK_WEB_PREFIX}/lib/libBulletCollision.a ${CARPARK_WEB_PREFIX}/lib/libLinearMath.a)

add_library(PkgConfig::SQLITE INTERFACE IMPORTED)
target_include_directories(PkgConfig::SQLITE INTERFACE ${CARPARK_WEB_PREFIX}/include)
target_link_libraries(PkgConfig::SQLITE INTERFACE ${CARPARK_WEB_PREFIX}/lib/libsqlite3.a)

# OpenAL is emscripten's own, over WebAudio.
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_libraries(PkgConfig::OPENAL INTERFACE -lopenal)

# WebGL 2 is OpenGL ES 3.0; the compat folder's epoxy/gl.h maps the renderer onto it.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
target_link_options(PkgConfig::EPOXY INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_library(stb STATIC ${CMAKE_SOURCE_DIR}/cmake/web/stb.cpp)

find_package(Threads REQUIRED)
if(CARPARK_WEB_TESTS)
  # GoogleTest from Debian's source copy (libgtest-dev), built for wasm without threads.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # (It names its targets GTest::gtest, GTest::gtest_main and GTest::gmock itself.)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Under node, the tests read the source tree and write scratch files on the real file system.
  add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
endif()
