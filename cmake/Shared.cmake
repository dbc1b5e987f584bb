# What the native build (the top CMakeLists.txt) and the browser build
# (frontends/web, configured on its own with Emscripten) share: the language, the
# warnings, the floating-point rule and the sources. FUWARIKA_ROOT is the checkout.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

option(FUWARIKA_WERROR "Every warning is an error (CI builds with it)" OFF)
add_compile_options(-Wall -Wextra)
if(FUWARIKA_WERROR)
  add_compile_options(-Werror)
endif()
# The game's rules are written for the rounding of each step (single or double,
# and one explicit fused multiply-add), so that a play gives the same numbers on
# every machine and in the browser: no compiler may fuse a multiply and an add on
# its own, as clang (and so emcc) does by default, and GCC does on ARM.
add_compile_options(-ffp-contract=off)

# Sources are picked up by folder so a new file needs no edit.
file(GLOB_RECURSE FUWARIKA_ENGINE_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/engine/*.cpp)
# The GPU back end is its own library (engine/render/gl): the engine never links GL.
file(GLOB_RECURSE FUWARIKA_GL_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/engine/render/gl/*.cpp)
list(FILTER FUWARIKA_ENGINE_SOURCES EXCLUDE REGEX "/engine/render/gl/")
file(GLOB_RECURSE FUWARIKA_GAME_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/game/*.cpp)
# The front-end core and the local services, which every front end but Android's runs.
file(GLOB FUWARIKA_FRONTEND_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/frontends/common/*.cpp)
file(GLOB FUWARIKA_LOCAL_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/frontends/local/*.cpp)
# The online service's client; each build adds its own way to the server (Http*.cpp).
file(GLOB FUWARIKA_ONLINE_SOURCES CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/frontends/online/*.cpp)
list(FILTER FUWARIKA_ONLINE_SOURCES EXCLUDE REGEX "/Http(Fetch|Thread|None)\\.cpp$")

# The scene table includes each scene's header when it exists; a header that
# appears later must rebuild it, which a compiler's own dependency list misses.
file(GLOB_RECURSE FUWARIKA_SCENE_HEADERS CONFIGURE_DEPENDS ${FUWARIKA_ROOT}/game/scenes/*.h)
set_source_files_properties(${FUWARIKA_ROOT}/game/scenes/SceneFactories.cpp
  PROPERTIES OBJECT_DEPENDS "${FUWARIKA_SCENE_HEADERS}")
