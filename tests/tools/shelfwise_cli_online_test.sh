#!/usr/bin/env bash
# shelfwise-cli online lookup as a user runs it, against a real shelfwise-titled on a free loopback
# port seeded from one sample collection: a title taken into a DVD of another collection and saved
# (what the title fills changes, what it does not fill stays), and the refusals that leave the
# collection file exactly as it was (unknown title, unknown DVD, a service that is not there).
set -u
cli=$1
sample=$2
titled=$3
dir=$(mktemp -d)
service=""
cleanup() { [ -n "$service" ] && kill "$service" 2>/dev/null; wait 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config" XDG_DATA_HOME="$dir/home/.local/share"
mkdir -p "$HOME"

"$sample" --dvds 30 --seed 5 "$dir/catalogue.swl" >/dev/null 2>&1 || fail "catalogue"
"$sample" --dvds 5 --seed 9 "$dir/mine.swl" >/dev/null 2>&1 || fail "collection"
"$titled" seed --db "$dir/titles.db" "$dir/catalogue.swl" >/dev/null || fail "seed"
"$titled" --db "$dir/titles.db" --listen 127.0.0.1:0 >"$dir/service.log" 2>&1 &
service=$!
for _ in $(seq 100); do grep -q '^listening on' "$dir/service.log" && break; sleep 0.1; done
base=$(sed -n 's/^listening on //p' "$dir/service.log")
[ -n "$base" ] || fail "the service did not start: $(cat "$dir/service.log")"

"$cli" online lookup --help | grep -q '^usage: shelfwise-cli online lookup' || fail "help"
"$cli" online lookup "$dir/mine.swl" 1 >/dev/null 2>&1; [ $? = 2 ] || fail "usage error expected"

# The first title the service lists, with its number of discs.
IFS=$'\t' read -r id title discs _ < <("$cli" online search a --service "$base" | awk -F'\t' '$3 >= 1 && $3 <= 20' | head -1)
[ -n "$id" ] || fail "no title found"
dvd=$("$cli" ls "$dir/mine.swl" | awk '$1 == "DVD" { print $2; exit }')
before=$(sha256sum < "$dir/mine.swl")

for args in "1 99999" "99999 $id"; do
    # shellcheck disable=SC2086
    "$cli" online lookup "$dir/mine.swl" $args --service "$base" >/dev/null 2>"$dir/err" && fail "refusal expected: $args"
    [ "$(sha256sum < "$dir/mine.swl")" = "$before" ] || fail "a refused lookup changed the file: $args"
done
"$cli" online lookup "$dir/mine.swl" "$dvd" "$id" --service "http://127.0.0.1:1/" >/dev/null 2>&1 && fail "no service"
[ "$(sha256sum < "$dir/mine.swl")" = "$before" ] || fail "a failed lookup changed the file"

out=$("$cli" online lookup "$dir/mine.swl" "$dvd" "$id" --service "$base") || fail "lookup: $out"
echo "$out" | grep -q "now holds" || fail "lookup output: $out"
shown=$("$cli" show "$dir/mine.swl" "$dvd")
printf '%s\n' "$shown" | head -1 | grep -qF "${title%% (*}" || fail "title not taken: $(printf '%s\n' "$shown" | head -1)"
[ "$(printf '%s\n' "$shown" | grep -c '^Disc ')" = "$discs" ] || fail "expected $discs discs"
echo "shelfwise-cli online lookup: ok"
