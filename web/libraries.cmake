# The web build's libraries: static archives built by scripts/web-libs into WEB_PREFIX, under the same target
# names the native build finds, so the engine and the game link them unchanged.
if(NOT WEB_PREFIX OR NOT EXISTS "${WEB_PREFIX}/include/SDL2/SDL.h")
  message(FATAL_ERROR "WEB_PREFIX must name the folder scripts/web-libs built (it prints it)")
endif()

# Exceptions are caught by the game (bad data files), so both the compile and the link keep them.
add_compile_options(-fexceptions)
# clang 14 still takes coroutines from std::experimental (libc++ 13, engine/coroutine.h), with a warning.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

function(web_library target archive)
  if(NOT EXISTS "${WEB_PREFIX}/lib/${archive}")
    message(FATAL_ERROR "Missing ${WEB_PREFIX}/lib/${archive}: run scripts/web-libs")
  endif()
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION "${WEB_PREFIX}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${WEB_PREFIX}/include;${WEB_PREFIX}/include/SDL2")
  if(ARGN)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARGN}")
  endif()
endfunction()

web_library(SDL2::SDL2 libSDL2.a)
web_library(web::freetype libfreetype.a)
web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 web::freetype)
web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
web_library(box2d::box2d libbox2d.a)
# Built with zlib's symbol prefix (scripts/web-libs says why): its users compile with it too.
web_library(ZLIB::ZLIB libz.a)
set_target_properties(ZLIB::ZLIB PROPERTIES INTERFACE_COMPILE_DEFINITIONS Z_PREFIX)

# Header-only: Debian's nlohmann-json3-dev, seen through a folder that holds nothing else of the host's.
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES
  "${WEB_PREFIX}/nlohmann-json/include")

# Dear ImGui from its source package, compiled here with its SDL_Renderer backend.
file(GLOB WEB_IMGUI_SOURCES "${WEB_PREFIX}/imgui/*.cpp")
list(FILTER WEB_IMGUI_SOURCES EXCLUDE REGEX "imgui_demo")
add_library(imgui_sdlrenderer STATIC ${WEB_IMGUI_SOURCES})
target_include_directories(imgui_sdlrenderer PUBLIC "${WEB_PREFIX}/imgui")
target_link_libraries(imgui_sdlrenderer PUBLIC SDL2::SDL2)
target_compile_options(imgui_sdlrenderer PRIVATE -w)

