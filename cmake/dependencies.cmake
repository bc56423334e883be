if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/web_dependencies.cmake)
  return()
endif()
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc imgcodecs features2d calib3d video videoio)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
# Picture headers (size, kind) are read with libpng and stb_image before anything is decoded.
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# The virtual camera compresses its frames as a webcam does, with libjpeg directly.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
# Films are read by FFmpeg directly, over our own file descriptor, with a frame size limit.
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
find_package(nlohmann_json 3 REQUIRED)
find_package(tinyobjloader REQUIRED)
find_package(CLI11 REQUIRED)
find_package(Threads REQUIRED)

# Third-party headers are system headers so project warnings stay ours.
add_library(pagelens_opencv INTERFACE)
target_include_directories(pagelens_opencv SYSTEM INTERFACE ${OpenCV_INCLUDE_DIRS})
target_link_libraries(pagelens_opencv INTERFACE ${OpenCV_LIBS})
