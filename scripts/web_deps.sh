#!/usr/bin/env bash
# Builds the WebAssembly libraries the web build links, from Debian's own source packages, once:
# into a cache folder outside the checkout named by the packages' versions and the flags, reused
# by every later build. Prints the folder.
#   zlib, libpng, libjpeg-turbo   pictures (OpenCV's imgcodecs)
#   OpenCV core imgproc imgcodecs video(optical flow) videoio(its own MJPEG reader) features2d flann calib3d
#   freetype, SDL2 (surfaces and the software renderer only), SDL2_ttf   drawing and text
#   libsndfile (WAV)              sound clips
#   tinyobjloader                 models
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/web_env.sh"
jobs="${PAGELENS_WEB_JOBS:-4}"

sources=(zlib libpng1.6 libjpeg-turbo opencv freetype libsdl2 libsdl2-ttf libsndfile tinyobjloader)
# The upstream version (only the upstream tarball is built: Debian's packaging patches are for
# Debian's own build), the same for every Debian revision apt may offer.
# awk reads to the end: leaving early would stop apt-cache with SIGPIPE, a failure under pipefail.
versionOf() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ && !seen {v = $2; sub(/^[0-9]+:/, "", v); sub(/-[^-]*$/, "", v); print v; seen = 1}'; }
if ! apt-cache showsrc opencv >/dev/null 2>&1 || [ -z "$(versionOf opencv)" ]; then
  echo "web deps: no Debian source entries (deb-src) in the apt sources; scripts/setup.sh adds them" >&2
  exit 1
fi
# Raise the recipe number when a library's build changes: the next build starts afresh.
recipe=3
keyText="$emVersion $webFlags recipe $recipe"
for s in "${sources[@]}"; do keyText+=" $s=$(versionOf "$s")"; done
key="$(echo "$keyText" | sha1sum | cut -c1-12)"
prefix="$webCacheRoot/deps-$key"
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log="$webCacheRoot/deps-$key.log"
logs="$webCacheRoot/logs-$key"
echo "web deps: building into $prefix (log: $log, each library's in $logs)" >&2
work="$webCacheRoot/work-$key"
# A build stopped half way goes on from the last library it finished.
mkdir -p "$webCacheRoot/src" "$work" "$prefix" "$logs"
# Messages keep going to the caller (3), the folder to its output (4); the rest to the log.
exec 3>&2 4>&1 >>"$log" 2>&1
trap 'echo "web deps: failed, see $log" >&3' ERR
# Built once per key, in folders no later build shares: a compiler cache would only be filled
# (OpenCV and SDL2 would each reach for ccache themselves too).
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
start=$SECONDS
# Each package's source once; a mirror may lack its newest revision, so older ones are tried too.
fetchSource() {
  local pkg="$1" v
  ls "$webCacheRoot/src/${pkg}_$(versionOf "$pkg")".orig.tar.* >/dev/null 2>&1 && return 0
  for v in $(apt-cache showsrc "$pkg" | awk '/^Version:/ {print $2}'); do
    (cd "$webCacheRoot/src" && apt-get source --download-only -q "$pkg=$v") && return 0
  done
  echo "web deps: no source of $pkg could be downloaded" >&3
  return 1
}
for s in "${sources[@]}"; do fetchSource "$s"; done

# The upstream tarball of a source package, unpacked; prints the folder.
unpack() {
  local pkg="$1" version tarball
  version="$(versionOf "$pkg")"
  local tarballs=("$webCacheRoot/src/${pkg}_${version}".orig.tar.*)
  tarball="${tarballs[0]}"
  rm -rf "$work/$pkg"
  mkdir -p "$work/$pkg"
  tar xf "$tarball" -C "$work/$pkg" --strip-components=1
  echo "$work/$pkg"
}
# build NAME FUNCTION: one library, its output in its own log; skipped when an earlier run
# finished it. The function runs in a subshell of its own, so any failing command stops it.
build() {
  local name="$1" began=$SECONDS
  [ -f "$prefix/.done-$name" ] && return 0
  echo "web deps: $name" >&3
  ("$2") >"$logs/$name.log" 2>&1 &
  if ! wait $!; then
    echo "web deps: $name failed, see $logs/$name.log" >&3
    return 1
  fi
  echo "== $name: $((SECONDS - began)) s, done at $((SECONDS - start)) s"
  touch "$prefix/.done-$name"
}
cm() {  # source folder, then cmake options
  local src="$1"; shift
  # The libraries are archives: the only programs linked are the configure's probes and tools
  # nobody runs, so those link unoptimised (an optimised link is seconds of wasm-opt each).
  emcmake cmake -S "$src" -B "$src/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="$webFlags" -DCMAKE_CXX_FLAGS="$webFlags" \
    -DCMAKE_EXE_LINKER_FLAGS=-O0 -DCMAKE_POLICY_DEFAULT_CMP0056=NEW "$@"
  cmake --build "$src/build" -j"$jobs"
  cmake --install "$src/build"
}

zlib() {
  src="$(unpack zlib)"
  # Its CMake build insists on a shared library; the library is a handful of C files.
  mkdir -p "$src/objs" "$prefix/lib" "$prefix/include"
  printf '%s\0' "$src"/*.c | xargs -0 -P "$jobs" -I{} sh -c \
    'emcc $1 -DHAVE_UNISTD_H -DHAVE_STDARG_H -include unistd.h -c "$2" -o "$3/$(basename "$2" .c).o"' \
    - "$webFlags" {} "$src/objs"
  emar rcs "$prefix/lib/libz.a" "$src"/objs/*.o
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

libpng() {
  src="$(unpack libpng1.6)"
  cm "$src" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
}

libjpeg() {
  src="$(unpack libjpeg-turbo)"
  # Its type-size probes misread wasm32 under emcmake; the sizes are known.
  cm "$src" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DHAVE_SIZE_T=TRUE -DSIZE_T=4 \
    -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
}

opencv() {
  src="$(unpack opencv)"
  # The JPEG and PNG readers recover from libjpeg's and libpng's errors with setjmp, which this
  # emscripten cannot mix with wasm exceptions in one function; they throw nothing themselves.
  echo 'set_source_files_properties(src/grfmt_jpeg.cpp src/grfmt_png.cpp PROPERTIES COMPILE_OPTIONS -fno-exceptions)' \
    >> "$src/modules/imgcodecs/CMakeLists.txt"
  cm "$src" -DCPU_BASELINE= -DCPU_DISPATCH= -DCV_ENABLE_INTRINSICS=ON -DENABLE_PIC=FALSE -DCV_TRACE=OFF \
    -DWITH_PTHREADS_PF=OFF -DBUILD_LIST=core,imgproc,imgcodecs,video,videoio,features2d,flann,calib3d \
    -DBUILD_ZLIB=OFF -DBUILD_PNG=OFF -DBUILD_JPEG=OFF -DWITH_PNG=ON -DWITH_JPEG=ON \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" \
    -DWITH_TIFF=OFF -DWITH_WEBP=OFF -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_HDR=OFF \
    -DWITH_IMGCODEC_SUNRASTER=OFF -DWITH_IMGCODEC_PXM=OFF -DWITH_IMGCODEC_PFM=OFF \
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_V4L=OFF -DWITH_1394=OFF -DWITH_GTK=OFF -DWITH_QT=OFF \
    -DWITH_IPP=OFF -DWITH_TBB=OFF -DWITH_OPENMP=OFF -DWITH_OPENCL=OFF -DWITH_LAPACK=OFF -DWITH_EIGEN=OFF \
    -DWITH_ITT=OFF -DWITH_PROTOBUF=OFF -DWITH_QUIRC=OFF -DWITH_ADE=OFF -DWITH_VA=OFF -DWITH_VA_INTEL=OFF \
    -DWITH_OPENGL=OFF -DWITH_VTK=OFF -DWITH_GDAL=OFF -DWITH_GPHOTO2=OFF -DWITH_OPENVX=OFF \
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_opencv_apps=OFF -DBUILD_DOCS=OFF \
    -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_js=OFF -DOPENCV_GENERATE_PKGCONFIG=OFF \
    -DVIDEOIO_ENABLE_PLUGINS=OFF -DOPENCV_ENABLE_NONFREE=OFF -DENABLE_CCACHE=OFF
}

freetype() {
  src="$(unpack freetype)"
  cm "$src" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
    -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}

sdl2() {
  src="$(unpack libsdl2)"
  # Only surfaces and the software renderer are used: the page draws the frame itself.
  cm "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
    -DSDL_RENDER=ON -DSDL_VIDEO=ON -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_CCACHE=OFF
}

sdl2Ttf() {
  src="$(unpack libsdl2-ttf)"
  cm "$src" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2" -Dfreetype_DIR="$prefix/lib/cmake/freetype"
}

libsndfile() {
  src="$(unpack libsndfile)"
  cm "$src" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DENABLE_EXTERNAL_LIBS=OFF \
    -DENABLE_MPEG=OFF -DENABLE_CPACK=OFF -DINSTALL_PKGCONFIG_MODULE=ON -DBUILD_REGTEST=OFF
}

tinyobjloader() {
  src="$(unpack tinyobjloader)"
  cm "$src" -DTINYOBJLOADER_BUILD_TEST_LOADER=OFF
}


build zlib zlib
# Two chains at once: a configure runs on one core (every probe a compiler start), which the
# other chain's compile fills. One build a line: errexit holds only outside && lists.
pictures() {
  build libpng libpng
  build libjpeg-turbo libjpeg
  build opencv opencv
}
others() {
  build SDL2 sdl2
  build freetype freetype
  build SDL2_ttf sdl2Ttf
  build libsndfile libsndfile
  build tinyobjloader tinyobjloader
}
pictures &
picturesJob=$!
others &
othersJob=$!
failed=0
wait $picturesJob || failed=1
wait $othersJob || failed=1
[ "$failed" = 0 ] || exit 1

# Header-only libraries come from Debian's own -dev packages.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann /usr/include/CLI "$prefix/include/"
mkdir -p "$prefix/include/stb" && cp /usr/include/stb/stb_image.h "$prefix/include/stb/"
[ -d /usr/share/cmake/nlohmann_json ] && cp -r /usr/share/cmake/nlohmann_json "$prefix/lib/cmake/" || true

echo "$keyText" > "$prefix/versions.txt"
echo "built in $((SECONDS - start)) s with $jobs jobs" >> "$prefix/versions.txt"
touch "$prefix/.complete"
rm -rf "$work"
echo "web deps: done in $((SECONDS - start)) s" >&3
echo "$prefix" >&4
