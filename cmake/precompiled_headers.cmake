# The standard library, OpenCV and GoogleTest headers cost each unit seconds to parse; a
# precompiled header parses them once. Most targets share one of four precompiled headers, made by
# a target of their own, so building one layer builds no other. A target whose flags differ from
# the shared one's (SDL's -D_REENTRANT, which glibc's headers test) makes its own: GCC would
# refuse the shared one (-Winvalid-pch) and parse everything again. Configure with
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON to build without them (a unit that forgot an include then
# fails to compile, as it does in the web build, which never uses them).
set(pagelens_pch_std
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view>
  <unordered_map> <utility> <vector>)
set(pagelens_pch_opencv ${pagelens_pch_std} <opencv2/core.hpp> <opencv2/imgproc.hpp>)
set(pagelens_pch_test_std ${pagelens_pch_std} <gtest/gtest.h>)
set(pagelens_pch_test_opencv ${pagelens_pch_opencv} <gtest/gtest.h>)

# ccache serves units built on a precompiled header only with this sloppiness.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS
   AND NOT "$ENV{CCACHE_SLOPPINESS}" MATCHES "pch_defines")
  message(STATUS "ccache compiles the units on precompiled headers every time unless "
                 "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime")
endif()

# Whether the target may include OpenCV: it links pagelens_opencv itself or through what it links.
function(pagelens_sees_opencv target out)
  get_target_property(todo ${target} LINK_LIBRARIES)
  set(seen "")
  while(todo)
    list(POP_FRONT todo lib)
    if(lib STREQUAL "pagelens_opencv")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND todo ${more})
    endif()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Gives the target the precompiled header for what it may include; TEST adds GoogleTest. Call it
# after the target's own target_link_libraries.
function(pagelens_precompile target)
  cmake_parse_arguments(PARSE_ARGV 1 pch "TEST" "" "")
  if(EMSCRIPTEN OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  pagelens_sees_opencv(${target} opencv)
  set(kind std)
  if(opencv)
    set(kind opencv)
  endif()
  if(pch_TEST)
    set(kind test_${kind})
  endif()
  # A library that brings compile options of its own (but GoogleTest's, which the shared test
  # headers are built with) changes the flags the header is built with.
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib ${libs})
    if(TARGET ${lib} AND NOT (pch_TEST AND lib STREQUAL "GTest::gtest"))
      get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
      if(options)
        target_precompile_headers(${target} PRIVATE ${pagelens_pch_${kind}})
        return()
      endif()
    endif()
  endforeach()
  set(shared pagelens_pch_${kind})
  if(NOT TARGET ${shared})
    set(source ${CMAKE_BINARY_DIR}/pch_${kind}.cpp)
    # Written once: a newer file would rebuild the header, and every unit on it, at each configure.
    if(NOT EXISTS ${source})
      file(WRITE ${source} "")
    endif()
    add_library(${shared} OBJECT ${source})
    target_compile_options(${shared} PRIVATE -Wall -Wextra)
    if(opencv)
      target_link_libraries(${shared} PRIVATE pagelens_opencv)
    endif()
    if(pch_TEST)
      target_link_libraries(${shared} PRIVATE GTest::gtest)
    endif()
    target_precompile_headers(${shared} PRIVATE ${pagelens_pch_${kind}})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${shared})
endfunction()
