#!/usr/bin/env bash
# Builds zlib, libpng and giflib for WebAssembly from the very Debian 12 source packages the
# desktop build links, so that PNG shots and GIF recordings come out byte for byte the same.
#   web/deps.sh OUT    leaves OUT/include and OUT/lib (libz.a libpng.a libgif.a)
# The sources come through apt-get with an apt state of its own under OUT/apt: the machine's
# apt configuration is neither read for sources nor changed.
set -euo pipefail

out=$(mkdir -p "$1" && cd "$1" && pwd)
[ -f "$out/lib/.built" ] && exit 0

# The versions of the desktop build's libraries (Debian 12's own, not a later update).
sources=(zlib=1:1.2.13.dfsg-1 libpng1.6=1.6.39-2+deb12u5 giflib=5.2.1-2.5+deb12u1)

apt_dir=$out/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$out/src"
echo "deb-src http://deb.debian.org/debian bookworm main" >"$apt_dir/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/nonexistent"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
  -o "APT::Sandbox::User=$(id -un)" -qq)
if [ ! -f "$out/src/.fetched" ]; then
  apt-get "${apt_options[@]}" update
  (cd "$out/src" && apt-get "${apt_options[@]}" source --download-only "${sources[@]}" >/dev/null)
  touch "$out/src/.fetched"
fi

unpack() {  # unpack PACKAGE DIR: the source with Debian's patches applied
  local dsc
  dsc=$(ls "$out/src/$1"_*.dsc)
  rm -rf "$out/src/$2"
  dpkg-source --no-check -x "$dsc" "$out/src/$2" >/dev/null
}
unpack zlib zlib
unpack libpng1.6 libpng
unpack giflib giflib

: "${EMCC:=emcc}"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
flags=(-O2)
mkdir -p "$out/include" "$out/lib" "$out/obj"

library() {  # library NAME SOURCE_DIR INCLUDE_DIRS... -- FILES...
  local name=$1 dir=$2
  shift 2
  local includes=()
  while [ "$1" != "--" ]; do includes+=(-I "$1"); shift; done
  shift
  rm -rf "$out/obj/$name"
  mkdir -p "$out/obj/$name"
  local objects=()
  for f in "$@"; do
    "$EMCC" "${flags[@]}" "${includes[@]}" -c "$dir/$f" -o "$out/obj/$name/${f%.c}.o"
    objects+=("$out/obj/$name/${f%.c}.o")
  done
  rm -f "$out/lib/lib$name.a"
  emar rcs "$out/lib/lib$name.a" "${objects[@]}"
}

z=$out/src/zlib
# The gz* file functions are left out: libpng does not use them.
library z "$z" "$z" -- adler32.c compress.c crc32.c deflate.c infback.c inffast.c inflate.c \
  inftrees.c trees.c uncompr.c zutil.c
cp "$z/zlib.h" "$z/zconf.h" "$out/include/"

p=$out/src/libpng
cp "$p/scripts/pnglibconf.h.prebuilt" "$p/pnglibconf.h"
library png "$p" "$p" "$out/include" -- png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c \
  pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
cp "$p/png.h" "$p/pngconf.h" "$p/pnglibconf.h" "$out/include/"

g=$out/src/giflib
library gif "$g" "$g" -- dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
  openbsd-reallocarray.c quantize.c
cp "$g/gif_lib.h" "$out/include/"

# CLI11 is headers only: the desktop's own copy, alone, so that no other system header is seen.
rm -rf "$out/include/CLI"
cp -r /usr/include/CLI "$out/include/CLI"
touch "$out/lib/.built"
