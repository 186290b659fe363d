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
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web)
set_property(TARGET swapshot APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/shell.html")
