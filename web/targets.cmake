# The web build's page: the game linked to index.html/.js/.wasm/.data in the build folder, on our own page
# (shell.html), with the data folder WEB_DATA (made by scripts/web-build) preloaded at the file system's root.
if(NOT WEB_DATA OR NOT IS_DIRECTORY "${WEB_DATA}")
  message(FATAL_ERROR "WEB_DATA must name the folder of files the page preloads (scripts/web-build makes it)")
endif()
set_target_properties(swapshot PROPERTIES OUTPUT_NAME index SUFFIX ".html")
target_link_options(swapshot PRIVATE
  "--shell-file=${CMAKE_SOURCE_DIR}/web/shell.html"
  "--preload-file=${WEB_DATA}@/"
  -sMINIFY_HTML=0
  # The list names JavaScript functions with a "$", which no build tool passes through a command line whole.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=[\"callMain\",\"FS\",\"addRunDependency\",\"removeRunDependency\"]"
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sEXIT_RUNTIME=1
  # A worker too: the page runs the game once more in a Web Worker to make a stage beside the frames.
  -sENVIRONMENT=web,worker)
set_property(TARGET swapshot APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")

# The stage-code number tests again, under node: the web build's standard library reads numbers its own way
# (stage_code.cpp), and must give the same results. GoogleTest from Debian's sources (libgtest-dev).
set(WEB_GTEST /usr/src/googletest/googletest)
if(NOT EXISTS "${WEB_GTEST}/src/gtest-all.cc")
  message(FATAL_ERROR "Missing ${WEB_GTEST}: install libgtest-dev")
endif()
add_library(web_gtest STATIC "${WEB_GTEST}/src/gtest-all.cc" "${WEB_GTEST}/src/gtest_main.cc")
target_include_directories(web_gtest PUBLIC "${WEB_GTEST}/include" PRIVATE "${WEB_GTEST}")
target_compile_definitions(web_gtest PUBLIC GTEST_HAS_PTHREAD=0)
target_compile_options(web_gtest PRIVATE -w)
add_executable(stage_code_web_test "${CMAKE_SOURCE_DIR}/tests/stagecode/stage_code_test.cpp")
target_link_libraries(stage_code_web_test PRIVATE swapshot_game web_gtest)
# Compiled at once from the file: this emscripten would fetch() it, which newer node versions refuse for a path.
target_link_options(stage_code_web_test PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sWASM_ASYNC_COMPILATION=0)

# The engine and the game compile as units of 16 files here too (CMakeLists.txt, SWAPSHOT_UNITY).
# The test only runs the number parser under node: GoogleTest itself and the test's link need no optimising.
set_source_files_properties("${WEB_GTEST}/src/gtest-all.cc" "${WEB_GTEST}/src/gtest_main.cc" PROPERTIES
  COMPILE_OPTIONS -O1)
target_link_options(stage_code_web_test PRIVATE -O1)
