#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: exactly the expected files, man
# pages that man renders without a warning and name every section, valid
# desktop entries that claim ANSI art and no folders, a file type for ANSI
# art that the desktop's database takes, icons of the sizes their folders
# say, and installed programs that run from there.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

expected="bin/ansiview
bin/joinform
lib/vanto-kit/libvanto-pack.so
lib/vanto-kit/libvanto-window.so
share/applications/ansiview.desktop
share/applications/joinform.desktop
share/doc/vanto-kit/copyright
share/mime/packages/vanto-kit.xml"
for size in 16 32 48 64 128 256; do
  for program in ansiview joinform; do
    expected+=$'\n'"share/icons/hicolor/${size}x${size}/apps/$program.png"
  done
done
expected+=$'\n'"share/man/man1/ansiview.1"$'\n'"share/man/man1/joinform.1"
# The page's built files, as the build took them (none when the page was not built).
while IFS= read -r file; do
  expected+=$'\n'"share/vanto-kit/web/$file"
done < <(cd "$build/share/vanto-kit/web" && find . -type f | sed 's|^\./||')
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$(LC_ALL=C sort <<<"$expected")" ]; then
  echo "the install tree differs:"; diff <(LC_ALL=C sort <<<"$expected") <(echo "$actual") || true; exit 1
fi

for program in ansiview joinform; do
  page="$prefix/share/man/man1/$program.1"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$program.1: $warnings"; exit 1; }
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES "EXIT STATUS"; do
    grep -q "^$section\$" <<<"$text" || { echo "$program.1 has no $section"; exit 1; }
  done
  # The synopsis is the README's command line, form for form.
  synopsis=$(MANWIDTH=200 man -l "$page" 2>/dev/null | sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' | sed -n 's/^ *\('"$program"' .*\)$/\1/p')
  usage=$(sed -n '/^## Command line$/,/^The DOS programs/p' "$(dirname "$0")/../../README.md" | sed -n 's/^    \('"$program"' .*\)$/\1/p')
  [ "$synopsis" = "$usage" ] || { echo "$program.1's synopsis is not the README's:"; diff <(echo "$usage") <(echo "$synopsis") || true; exit 1; }
  version=$("$prefix/bin/$program" --version)
  grep -q "vanto-kit ${version#* }" <<<"$text" || { echo "$program.1 does not carry version ${version#* }"; exit 1; }
  desktop-file-validate "$prefix/share/applications/$program.desktop"
  for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png"
    # The PNG header's width and height, big-endian at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || { echo "$icon is ${w}x$h"; exit 1; }
  done
done

# ansiview is offered for ANSI art and the archives, never for folders.
entry="$prefix/share/applications/ansiview.desktop"
! grep -q 'inode/directory' "$entry" || { echo "ansiview.desktop claims folders"; exit 1; }
grep -q '^MimeType=text/x-ansi;' "$entry" || { echo "ansiview.desktop does not claim text/x-ansi"; exit 1; }
# joinform's entry, launched as the desktop launches it from a folder it
# cannot write in, works in the documents folder, else the home folder.
if command -v gio >/dev/null; then
  launch="$(mktemp -d)"
  mkdir -p "$launch/bin" "$launch/home/.config" "$launch/home/Docs"
  printf '#!/bin/sh\npwd > "%s/where"\n' "$launch" > "$launch/bin/joinform"
  chmod +x "$launch/bin/joinform"
  for documents in "" '$HOME/Docs'; do
    [ -z "$documents" ] || echo "XDG_DOCUMENTS_DIR=\"$documents\"" > "$launch/home/.config/user-dirs.dirs"
    rm -f "$launch/where"
    (cd / && HOME="$launch/home" PATH="$launch/bin:$PATH" gio launch "$prefix/share/applications/joinform.desktop")
    for _ in $(seq 50); do [ -s "$launch/where" ] && break; sleep 0.1; done
    expected="$launch/home${documents:+/Docs}"
    [ "$(cat "$launch/where" 2>/dev/null)" = "$expected" ] ||
      { echo "joinform.desktop starts in '$(cat "$launch/where" 2>/dev/null)', not $expected"; exit 1; }
  done
  rm -rf "$launch"
else
  echo "skip launching joinform.desktop: gio (libglib2.0-bin) is not installed"
fi
# The file type, read as the desktop reads it: *.ans is text/x-ansi.
if command -v update-mime-database >/dev/null; then
  # It notes on stderr that the scratch prefix is no XDG data folder.
  update-mime-database "$prefix/share/mime" 2>/dev/null
  grep -q ':text/x-ansi:\*\.ans$' "$prefix/share/mime/globs2" ||
    { echo "the mime database has no *.ans: $(cat "$prefix/share/mime/globs2")"; exit 1; }
else
  echo "skip the mime database check: update-mime-database (shared-mime-info) is not installed"
fi

# The installed programs run headless from the prefix.
cd "$prefix"
printf 'shot a.png\nkey Esc\n' > a.script
VANTO_HOST=headless VANTO_SCRIPT=a.script bin/ansiview "$(dirname "$0")/../../art"
printf 'shot j.png\nkey Down Down Down Down Enter\n' > j.script
VANTO_HOST=headless VANTO_SCRIPT=j.script bin/joinform .
test -s a.png && test -s j.png
# The installed ansiview makes a site with the kit's page it carries.
"$prefix/bin/ansiview" --site "$prefix/site" "$(dirname "$0")/../../art" 2>"$prefix/site.err"
if [ -f "$prefix/share/vanto-kit/web/index.html" ]; then
  [ -f "$prefix/site/kit/index.html" ] && [ ! -s "$prefix/site.err" ] ||
    { echo "the installed ansiview --site made no kit/: $(cat "$prefix/site.err")"; exit 1; }
else
  grep -q "no kit/" "$prefix/site.err" || { echo "the installed ansiview --site did not say it has no kit/"; exit 1; }
fi

echo "install tree: $(wc -l <<<"$actual") files as expected; man pages, desktop entries and icons are sound"
