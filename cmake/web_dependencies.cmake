# The WebAssembly build's libraries, built from Debian's source packages by scripts/web_deps.sh
# into PAGELENS_WEB_DEPS. The targets carry the names the native build's find modules give, so
# the layers link the same way on both.
set(PAGELENS_WEB_DEPS "" CACHE PATH "Folder of the wasm dependency build (scripts/web_deps.sh)")
if(NOT EXISTS "${PAGELENS_WEB_DEPS}/.complete")
  message(FATAL_ERROR "PAGELENS_WEB_DEPS does not hold a finished dependency build: run scripts/web_deps.sh")
endif()
set(deps "${PAGELENS_WEB_DEPS}")
# A new dependency build (its folder is named by its versions) replaces the one found before.
set(OpenCV_DIR "${deps}/lib/cmake/opencv4" CACHE PATH "OpenCV of the wasm dependency build" FORCE)
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs features2d calib3d video videoio
  PATHS "${deps}/lib/cmake/opencv4" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

function(pagelens_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 lib "" "" "INCLUDES;LIBS")
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(includes "")
  foreach(i ${lib_INCLUDES})
    list(APPEND includes "${deps}/include/${i}")
  endforeach()
  set(libs "")
  foreach(l ${lib_LIBS})
    list(APPEND libs "${deps}/lib/${l}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

pagelens_web_library(PkgConfig::SDL2 INCLUDES SDL2 LIBS libSDL2.a)
pagelens_web_library(PkgConfig::SDL2_TTF INCLUDES SDL2 LIBS libSDL2_ttf.a libfreetype.a libpng16.a libz.a)
pagelens_web_library(PkgConfig::SNDFILE INCLUDES . LIBS libsndfile.a)
# No FFmpeg: films are read by OpenCV's own Motion JPEG reader (platform/media/film_reader_mjpeg.cpp).
pagelens_web_library(PkgConfig::FFMPEG)
# Debian's libstb is a shared library built from the header; here the header's implementation
# is compiled into the web build once.
file(WRITE ${CMAKE_BINARY_DIR}/stb_image.cpp "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n")
add_library(pagelens_web_stb STATIC ${CMAKE_BINARY_DIR}/stb_image.cpp)
target_include_directories(pagelens_web_stb SYSTEM PUBLIC "${deps}/include/stb")
add_library(PkgConfig::STB ALIAS pagelens_web_stb)
pagelens_web_library(PkgConfig::PNG INCLUDES . LIBS libpng16.a libz.a)
# The virtual camera compresses through OpenCV here.
pagelens_web_library(PkgConfig::JPEG)
pagelens_web_library(nlohmann_json::nlohmann_json INCLUDES .)
pagelens_web_library(tinyobjloader::tinyobjloader INCLUDES . LIBS libtinyobjloader.a)
pagelens_web_library(CLI11::CLI11 INCLUDES .)
# One thread: nothing to link, and any static server can serve the page.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

add_library(pagelens_opencv INTERFACE)
target_include_directories(pagelens_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(pagelens_opencv INTERFACE ${OpenCV_LIBS})

# This emscripten's libc++ has only the Coroutines TS header; cmake/web/include gives its names
# under std.
include_directories(SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web/include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
