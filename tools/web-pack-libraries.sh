#!/usr/bin/env bash
# The libraries of the page's pack reader: libarchive, with the read formats
# and filters art packs need (LHA, 7z, RAR, RAR5, tar, CAB; gzip, bzip2,
# xz/lzma, compress), and zlib, bzip2 and liblzma under it, compiled with
# emcc from Debian's source packages into static libraries.
#
#   bash tools/web-pack-libraries.sh fetch DIR   only the sources, into DIR/src
#   bash tools/web-pack-libraries.sh build DIR   also the libraries, into DIR/lib,
#                                                their headers in DIR/include
#
# The sources are never put in the repository. apt-get source needs a
# deb-src entry, which is added when missing. A build is made again only
# when this script or libarchive's configuration has changed since.
set -euo pipefail
command=$1
out=$(realpath -m "$2")
kit=$(cd "$(dirname "$0")/.." && pwd)
export NODE_PATH=/usr/share/nodejs
sources=(libarchive-3.6.2 zlib-1.2.13.dfsg bzip2-1.0.8 xz-utils-5.4.1)

fetch() {
  mkdir -p "$out/src"
  cd "$out/src"
  local source missing=0
  for source in "${sources[@]}"; do [ -d "$source" ] || missing=1; done
  [ $missing -eq 0 ] && return
  if ! apt-get source --print-uris libarchive >/dev/null 2>&1; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    . /etc/os-release
    $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    $sudo apt-get update -q -o DPkg::Lock::Timeout=600 >/dev/null
  fi
  if ! command -v dpkg-source >/dev/null; then
    source "$kit/tools/packages.sh"
    bash "$kit/tools/apt-install.sh" "${page_build_packages[2]}"
  fi
  apt-get source -q libarchive zlib bzip2 xz-utils >/dev/null 2>&1
  for source in "${sources[@]}"; do
    [ -d "$source" ] || { echo "apt-get source gave no $source (Debian has another version now)" >&2; exit 1; }
  done
}

fetch
[ "$command" = fetch ] && exit 0
[ "$command" = build ] || { echo "usage: web-pack-libraries.sh fetch|build DIR" >&2; exit 2; }
stamp="$out/lib/.built"
made=$(cat "$kit/tools/web-pack-libraries.sh" "$kit/web/libarchive_config.h" | sha256sum)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made" ]; then
  touch "$out"/lib/*.a  # as new as what they are made of
  exit 0
fi
mkdir -p "$out/lib" "$out/include"

jobs=$(nproc 2>/dev/null || echo 2)
cflags="-Oz -DNDEBUG -ffunction-sections -fdata-sections"

# A static library lib$NAME.a of the C files given, compiled with FLAGS,
# on every core.
library() {  # NAME "FLAGS" FILE...
  local name=$1 flags=$2
  shift 2
  rm -rf "$out/obj/$name" "$out/lib/lib$name.a"
  mkdir -p "$out/obj/$name"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'emcc '"$cflags $flags"' -c "$2" -o "$1/$(basename "$2" .c).o"' compile "$out/obj/$name" {}
  emar rcs "$out/lib/lib$name.a" "$out/obj/$name"/*.o
}

zlib=zlib-1.2.13.dfsg
library z "" $zlib/{adler32,crc32,inffast,inflate,inftrees,zutil}.c
cp $zlib/zlib.h $zlib/zconf.h "$out/include/"
bzip2=bzip2-1.0.8
library bz2 "" $bzip2/{blocksort,bzlib,compress,crctable,decompress,huffman,randtable}.c
cp $bzip2/bzlib.h "$out/include/"

# liblzma's decoders, with the settings its CMake finds for emscripten
# (its checks would take longer than the compiling).
xz=xz-utils-5.4.1/src
lzma_flags="-DHAVE_CHECK_CRC32 -DHAVE_CHECK_CRC64 -DHAVE_CHECK_SHA256 -DHAVE_DECODERS"
for filter in ARM ARM64 ARMTHUMB DELTA IA64 LZMA1 LZMA2 POWERPC SPARC X86; do
  lzma_flags+=" -DHAVE_DECODER_$filter"
done
lzma_flags+=" -DHAVE_INTTYPES_H -DHAVE_STDBOOL_H -DHAVE_STDINT_H -DHAVE__BOOL -DHAVE_VISIBILITY=0"
lzma_flags+=" -DHAVE___BUILTIN_ASSUME_ALIGNED -DHAVE___BUILTIN_BSWAPXX -DTUKLIB_FAST_UNALIGNED_ACCESS"
lzma_flags+=" -DTUKLIB_SYMBOL_PREFIX=lzma_ -D_GNU_SOURCE"
for folder in api common check lz rangecoder lzma delta simple; do lzma_flags+=" -I$out/src/$xz/liblzma/$folder"; done
lzma_flags+=" -I$out/src/$xz/common"
library lzma "$lzma_flags" $(ls $xz/liblzma/{check,common,delta,lz,lzma,rangecoder,simple}/*.c |
  grep -v -E 'encoder|_mt\.c|outqueue|easy_|hardware_|lzip_|crc(32|64)_small|_tablegen')
cp -r $xz/liblzma/api/lzma.h $xz/liblzma/api/lzma "$out/include/"

# libarchive: its reading code alone, configured by what its CMake checks
# found for emscripten (web/libarchive_config.h), so that none of its
# several hundred checks runs here.
mkdir -p "$out/config"
cp "$kit/web/libarchive_config.h" "$out/config/config.h"
# Only the files the pack reader links: the reading core, the formats and
# filters it asks for, and what they use.
libarchive=libarchive-3.6.2/libarchive
library archive "-DHAVE_CONFIG_H -DLIBARCHIVE_STATIC -I$out/config -I$out/include" \
  $libarchive/archive_{acl,blake2s_ref,blake2sp_ref,check_magic,entry,entry_sparse,entry_xattr,ppmd7}.c \
  $libarchive/archive_{read,read_open_fd,string,string_sprintf,util,virtual}.c \
  $libarchive/archive_read_support_filter_{bzip2,compress,gzip,xz}.c \
  $libarchive/archive_read_support_format_{7zip,cab,lha,rar,rar5,tar}.c
cp libarchive-3.6.2/libarchive/archive.h libarchive-3.6.2/libarchive/archive_entry.h "$out/include/"
echo "$made" >"$stamp"
