#!/usr/bin/env bash
# The Debian package of this build tree: CPack builds it, its control fields name the shared
# libraries it needs, and the programs run from its contents unpacked into a scratch root with
# `dpkg -x` (as apt would lay them out, without installing anything on this machine).
set -u
build=$1
version=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null || { echo "no dpkg tools: skipped"; exit 77; }

(cd "$build" && cpack -G DEB -B "$dir/out") >"$dir/cpack.log" 2>&1 || { cat "$dir/cpack.log"; fail "cpack"; }
deb=$(ls "$dir"/out/shelfwise_"$version"_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { ls -R "$dir/out"; fail "no shelfwise_${version}_<arch>.deb was written"; }

[ "$(dpkg-deb -f "$deb" Package)" = shelfwise ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6network6 libicu; do
    case "$depends" in *"$lib"*) ;; *) fail "Depends lacks $lib: $depends" ;; esac
done

dpkg-deb -x "$deb" "$dir/root" || fail "dpkg -x"
r=$dir/root/usr
for f in bin/shelfwise bin/shelfwise-cli bin/tomedb lib/shelfwise/libfirstrun.so \
         share/applications/org.shelfwise.Shelfwise.desktop share/mime/packages/shelfwise.xml \
         share/shelfwise/Datalist/dataitem.lst share/man/man1/shelfwise.1; do
    [ -e "$r/$f" ] || fail "$f is not in the package"
done
export QT_QPA_PLATFORM=offscreen
[ "$("$r/bin/shelfwise" --version)" = "Shelfwise $version" ] || fail "shelfwise --version from the package"
"$r/bin/shelfwise-cli" --help >"$dir/help.txt" 2>&1 || { cat "$dir/help.txt"; fail "shelfwise-cli --help from the package"; }
grep -q -- '--help' "$dir/help.txt" || fail "shelfwise-cli --help prints the usage"
exit 0
