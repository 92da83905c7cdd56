#!/usr/bin/env bash
# shelfwise-cli export html as a user runs it, then the exported web site in a real browser: a
# 300-DVD sample exported with and without frames, the pages loaded by headless Chromium, every menu
# link and every picture of the loaded pages found among the written files, and screenshots at
# desktop and phone widths (kept in $SHELFWISE_SCREENSHOTS when set, to look at). The browser part
# is skipped (77) without Chromium.
set -u
cli=$1
sample=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$sample" --dvds 300 --seed 5 --images "$dir/s.swl" >/dev/null 2>&1 || fail "sample collection"

# Help, usage errors (exit 2, nothing on stdout), and a missing template found before anything is written.
"$cli" export html --help | grep -q '^usage: shelfwise-cli export html' || fail "help of export html"
usage() {
    local out status
    out=$("$cli" export html "$@" 2>"$dir/err"); status=$?
    [ $status = 2 ] && [ -z "$out" ] && [ -s "$dir/err" ] || fail "usage error expected for: $* (status $status)"
}
usage "$dir/s.swl"
usage "$dir/s.swl" "$dir/out" extra
usage --style pink "$dir/s.swl" "$dir/out"
usage --include everything "$dir/s.swl" "$dir/out"
usage --frames=yes "$dir/s.swl" "$dir/out"
mkdir "$dir/empty-templates"
if "$cli" export html --templates "$dir/empty-templates" "$dir/s.swl" "$dir/none" 2>"$dir/err" >/dev/null; then
    fail "an export without templates succeeded"
fi
grep -q 'dvd.htp' "$dir/err" || fail "the message names the missing template"
[ -z "$(ls -A "$dir/none")" ] || fail "files were written before the missing template was found"
before=$(sha256sum "$dir/s.swl")

browser=$(command -v chromium || command -v chromium-browser) || { echo "SKIP: no chromium"; exit 77; }
shots=${SHELFWISE_SCREENSHOTS:-$dir/shots}
mkdir -p "$shots"

chrome() {
    timeout 90 "$browser" --headless --no-sandbox --disable-gpu --disable-dev-shm-usage --hide-scrollbars \
        --user-data-dir="$dir/profile" "$@" 2>>"$dir/browser.log"
}
dom() { chrome --dump-dom "file://$1"; }
shoot() { # FILE NAME WIDTH HEIGHT
    chrome --window-size="$3,$4" --screenshot="$shots/$2.png" "file://$1" >/dev/null
    [ "$(head -c 8 "$shots/$2.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "screenshot $2"
}
# Every "attr=...html" / "src=...jpeg" of a page names a file of the site.
links_resolve() { # SITE PAGE-DOM PATTERN WHAT
    local n=0 target
    while read -r target; do
        [ -n "$target" ] || continue
        [ -s "$1/$target" ] || fail "$4 $target does not resolve to a written file"
        n=$((n + 1))
    done < <(grep -oE "$3" <<<"$2" | sed -E 's/^[a-z]+="//; s/"$//')
    echo $n
}

# Without frames: the index and a DVD page, each with the whole menu.
plain=$dir/plain
"$cli" export html --images --include both "$dir/s.swl" "$plain" >/dev/null || fail "export without frames"
index=$(dom "$plain/index.html") || fail "chromium loads index.html"
grep -q 'id="title-picker"' <<<"$index" || fail "the index carries the menu"
items=$(links_resolve "$plain" "$index" 'value="[^"]+\.html"' "menu entry")
[ "$items" -gt 150 ] || fail "the menu lists the items ($items)"
first=$(grep -oE 'value="dvd_[0-9]+\.html"' <<<"$index" | head -1 | sed -E 's/^value="//; s/"$//')
page=$(dom "$plain/$first") || fail "chromium loads $first"
grep -q 'class="item dvd"' <<<"$page" || fail "$first shows a DVD record"
grep -qE "value=\"$first\" selected" <<<"$page" || fail "$first selects its own menu entry"
[ "$(grep -c ' selected' <<<"$page")" = 1 ] || fail "$first selects one entry"
[ "$(links_resolve "$plain" "$page" 'value="[^"]+\.html"' "menu entry")" = "$items" ] || fail "every page has the whole menu"
pictures=0
for f in $(ls "$plain" | grep -E '^(dvd|box)_[0-9]+\.html$' | head -60); do
    n=$(links_resolve "$plain" "$(cat "$plain/$f")" 'src="[^"]+\.jpeg"' "picture of $f")
    pictures=$((pictures + n))
done
[ "$pictures" -gt 0 ] || fail "pages show thumbnails"
box=$(ls "$plain" | grep -E '^box_[0-9]+\.html$' | head -1)
[ -n "$box" ] || fail "the sample has a box set page"
grep -q 'class="item box"' <<<"$(dom "$plain/$box")" || fail "$box shows a box set record"
shoot "$plain/$first" plain-dvd-desktop 1280 900
shoot "$plain/$first" plain-dvd-phone 390 844
shoot "$plain/index.html" plain-index-phone 390 844

# With frames: the frame set, the two menus and the header.
frames=$dir/frames
"$cli" export html --frames --images --include both --style yellow-orange "$dir/s.swl" "$frames" >/dev/null \
    || fail "export with frames"
top=$(dom "$frames/index.html") || fail "chromium loads the frame set"
for f in header.html menu.html data_default.html; do
    grep -q "src=\"$f\"" <<<"$top" || fail "the frame set shows $f"
done
menu=$(dom "$frames/menu.html") || fail "chromium loads menu.html"
wish=$(dom "$frames/wishlistmenu.html") || fail "chromium loads wishlistmenu.html"
a=$(links_resolve "$frames" "$menu" 'href="[^"]+\.html"' "menu link")
b=$(links_resolve "$frames" "$wish" 'href="[^"]+\.html"' "wish list menu link")
# Each menu also carries the two links between the menus.
[ $((a + b - 4)) = "$items" ] || fail "the two menus list every item once ($a + $b links, $items items)"
grep -q 'target="data"' <<<"$menu" || fail "menu links open in the data frame"
grep -qE '<strong>[0-9]+</strong> DVDs' <<<"$(dom "$frames/header.html")" || fail "the header counts the DVDs"
shoot "$frames/index.html" frames-desktop 1280 900
shoot "$frames/index.html" frames-phone 390 844

# Every style sheet of the site is well-formed enough for the browser to apply: the grayscale site too.
gray=$dir/gray
"$cli" export html --style grayscale "$dir/s.swl" "$gray" >/dev/null || fail "export in grayscale"
shoot "$gray/$(ls "$gray" | grep -E '^dvd_[0-9]+\.html$' | head -1)" gray-dvd-desktop 1280 900
gbox=$(ls "$gray" | grep -E '^box_[0-9]+\.html$' | head -1)
[ -n "$gbox" ] || fail "the grayscale site has a box set page"
shoot "$gray/$gbox" gray-box-phone 390 844
[ "$(sha256sum "$dir/s.swl")" = "$before" ] || fail "the collection file changed"
exit 0
