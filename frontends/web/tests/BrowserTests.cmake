# Included by the main build: CTest builds the web game (a separate Emscripten
# configure in build/web, like the fuzz targets' clang build), installs the tests'
# npm packages and runs each *.test.mjs here in Debian's Chromium.
# FUWARIKA_WEB_TESTS=quick in the environment runs only the start test.
enable_testing()  # the main build may include this folder before it enables testing itself

include(GoogleTest)

# The web build's own rand(), held against glibc's natively.
add_executable(web_glibc_random_test ${CMAKE_CURRENT_LIST_DIR}/glibc_random_test.cpp)
target_include_directories(web_glibc_random_test PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(web_glibc_random_test PRIVATE GTest::gtest GTest::gtest_main)
set_target_properties(web_glibc_random_test PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
gtest_discover_tests(web_glibc_random_test DISCOVERY_MODE PRE_TEST TEST_PREFIX "web.")

find_program(FUWARIKA_EMCMAKE emcmake)
find_program(FUWARIKA_NODE node)
find_program(FUWARIKA_NPM npm)
find_program(FUWARIKA_CHROMIUM_PROGRAM NAMES chromium chromium-browser)
if(NOT FUWARIKA_EMCMAKE OR NOT FUWARIKA_NODE OR NOT FUWARIKA_NPM OR NOT FUWARIKA_CHROMIUM_PROGRAM OR NOT TARGET fuwarika-headless)
  message(STATUS "web: emscripten, node, npm, chromium or the headless runner missing; the browser tests are not run")
  return()
endif()

set(web_dir ${CMAKE_CURRENT_LIST_DIR}/..)
set(web_build ${CMAKE_BINARY_DIR}/web)
add_test(NAME web_build COMMAND ${web_dir}/build.sh ${web_build} 4)
set_tests_properties(web_build PROPERTIES TIMEOUT 1800 FIXTURES_SETUP web_site LABELS web)
add_test(NAME web_npm COMMAND ${CMAKE_CURRENT_LIST_DIR}/install.sh)
set_tests_properties(web_npm PROPERTIES TIMEOUT 600 FIXTURES_SETUP web_node LABELS web)

# The renderer's loop tests in the web build's WebAssembly, under node.
add_test(NAME web.render_loops COMMAND ${FUWARIKA_NODE} ${web_build}/render_loops_test.js)
set_tests_properties(web.render_loops PROPERTIES TIMEOUT 120 LABELS web FIXTURES_REQUIRED web_site)

file(GLOB web_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.mjs)
foreach(test ${web_tests})
  get_filename_component(name ${test} NAME_WE)
  add_test(NAME web.${name} COMMAND ${FUWARIKA_NODE} --test --test-reporter=tap ${test})
  set_tests_properties(web.${name} PROPERTIES
    TIMEOUT 600 LABELS web FIXTURES_REQUIRED "web_site;web_node"
    ENVIRONMENT "FUWARIKA_SITE=${web_build}/site;FUWARIKA_HEADLESS=$<TARGET_FILE:fuwarika-headless>;FUWARIKA_RESOURCES=${CMAKE_SOURCE_DIR}/resources;FUWARIKA_CHROMIUM=${FUWARIKA_CHROMIUM_PROGRAM};FUWARIKA_SERVER=$<$<TARGET_EXISTS:fuwarika-server>:$<TARGET_FILE:fuwarika-server>>")
endforeach()
# The GPU's pictures, its lost context and its fallback are the GPU tests' too.
set_property(TEST web.gpu APPEND PROPERTY LABELS gpu)

# The site as players get it: served by fuwarika-server with its online service
# (what ./scripts/web.sh runs), not by serve.mjs: the start, the saves and the
# offline cache with its updates, each with a database of its own. The server's
# folder comes after this one, so whether it is built is known only at the end.
function(fuwarika_web_server_tests web_build web_dir tests_dir node chromium)
  if(NOT TARGET fuwarika-server)
    return()
  endif()
  foreach(name start saves download)
    add_test(NAME web.server.${name} COMMAND ${node} --test --test-reporter=tap ${tests_dir}/${name}.test.mjs)
    set_tests_properties(web.server.${name} PROPERTIES
      TIMEOUT 600 LABELS web FIXTURES_REQUIRED "web_site;web_node"
      ENVIRONMENT "FUWARIKA_SITE=${web_build}/site;FUWARIKA_HEADLESS=$<TARGET_FILE:fuwarika-headless>;FUWARIKA_RESOURCES=${CMAKE_SOURCE_DIR}/resources;FUWARIKA_CHROMIUM=${chromium};FUWARIKA_WEB_SERVER=$<TARGET_FILE:fuwarika-server> --quiet --port 0 --headers ${web_dir}/headers.json --resources ${CMAKE_SOURCE_DIR}/resources --data-dir ${CMAKE_BINARY_DIR}/web-server/${name} --replay-workers 1 --no-rate-limits --site")
  endforeach()
endfunction()
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL fuwarika_web_server_tests [[${web_build}]] [[${web_dir}]] [[${CMAKE_CURRENT_LIST_DIR}]] [[${FUWARIKA_NODE}]] [[${FUWARIKA_CHROMIUM_PROGRAM}]])")
