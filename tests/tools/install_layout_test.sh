#!/usr/bin/env bash
# The installed layout, as a package lays it out: `cmake --install` of this build tree into a scratch
# DESTDIR under /usr, every file where the desktop and the program look for it, and the programs
# running from there after the whole tree has been moved elsewhere (nothing points back at the
# build tree or at the prefix it was installed to).
set -u
build=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR="$dir/stage" cmake --install "$build" --prefix /usr >"$dir/install.log" 2>&1 \
    || { cat "$dir/install.log"; fail "cmake --install"; }
# The metainfo, the menu entry it launches and the icon, checked together as a software centre reads them.
if command -v appstreamcli >/dev/null; then
    appstreamcli validate-tree --no-net "$dir/stage" >"$dir/tree.log" 2>&1 || { cat "$dir/tree.log"; fail "appstreamcli validate-tree"; }
fi
mv "$dir/stage/usr" "$dir/moved" || fail "moving the installed tree"
p=$dir/moved

for f in bin/shelfwise bin/shelfwise-cli bin/tomedb bin/shelfwise-sample; do
    [ -x "$p/$f" ] || fail "$f is not installed as a program"
done
[ ! -e "$p/bin/shelfwise-datalist" ] && [ ! -e "$p/bin/shelfwise-svg2png" ] || fail "a build-time tool is installed"
for f in lib/shelfwise/libfirstrun.so \
         share/shelfwise/help/index.html share/shelfwise/help/style.css \
         share/shelfwise/Datalist/dataitem.lst \
         share/shelfwise/HTemplate/dvd.htp share/shelfwise/HTemplate/style_bg_main.css \
         share/applications/org.shelfwise.Shelfwise.desktop \
         share/metainfo/org.shelfwise.Shelfwise.metainfo.xml \
         share/mime/packages/shelfwise.xml \
         share/icons/hicolor/scalable/apps/shelfwise.svg; do
    [ -s "$p/$f" ] || fail "$f is missing or empty"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$p/share/icons/hicolor/${size}x${size}/apps/shelfwise.png
    [ -s "$png" ] || fail "icon $size is missing"
    # PNG signature, then the IHDR width and height as 32-bit big-endian numbers.
    header=$(od -An -tx1 -j0 -N24 "$png" | tr -d ' \n')
    [ "${header:0:16}" = 89504e470d0a1a0a ] || fail "icon $size is not a PNG"
    [ $((16#${header:32:8})) = "$size" ] && [ $((16#${header:40:8})) = "$size" ] || fail "icon $size has the wrong size"
done
for page in shelfwise shelfwise-cli tomedb; do
    [ -s "$p/share/man/man1/$page.1" ] || fail "manual page $page.1 is missing"
done

# The shipped pick lists are a TomeDB database the installed tool can check.
"$p/bin/tomedb" check "$p/share/shelfwise/Datalist/dataitem.lst" >/dev/null || fail "tomedb check of the pick lists"

export QT_QPA_PLATFORM=offscreen
[ "$("$p/bin/shelfwise" --version)" = "Shelfwise $version" ] || fail "shelfwise --version"
"$p/bin/shelfwise-cli" --help >"$dir/help.txt" 2>&1 || { cat "$dir/help.txt"; fail "shelfwise-cli --help"; }
grep -q -- '--help' "$dir/help.txt" || fail "shelfwise-cli --help prints the usage"
exit 0
