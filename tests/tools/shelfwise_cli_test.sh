#!/usr/bin/env bash
# shelfwise-cli as a user runs it: help and usage errors, ls/show/search output against the tree, a
# protected collection, and the collection file never changed.
set -u
cli=$1
sample=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$sample" --dvds 40 --seed 3 "$dir/plain.swl" >/dev/null 2>&1 || fail "sample collection"
"$sample" --dvds 40 --seed 3 --password s3cret "$dir/secret.swl" >/dev/null 2>&1 || fail "protected sample"
before=$(sha256sum "$dir/plain.swl" "$dir/secret.swl")

# Help for the program and every command; usage errors exit 2 with the text on stderr only.
"$cli" --help | grep -q '^usage: shelfwise-cli COMMAND' || fail "program help"
for c in ls show search; do
    "$cli" "$c" --help | grep -q "^usage: shelfwise-cli $c" || fail "help of $c"
done
usage() {
    local out err status
    out=$("$cli" "$@" 2>"$dir/err"); status=$?
    [ $status = 2 ] && [ -z "$out" ] && [ -s "$dir/err" ] || fail "usage error expected for: $* (status $status)"
}
usage
usage frobnicate "$dir/plain.swl"
usage ls
usage ls "$dir/plain.swl" extra
usage show "$dir/plain.swl"
usage show "$dir/plain.swl" notanumber
usage search "$dir/plain.swl"
usage search "$dir/plain.swl" ""
usage search "$dir/plain.swl" war --in notes
usage search "$dir/plain.swl" war --only
usage search "$dir/plain.swl" --advanced --section "Genres=Action"
usage search "$dir/plain.swl" --advanced --only --including
usage ls "$dir/plain.swl" --in title
usage ls "$dir/plain.swl" --password

# ls: the roots, indentation by level, the kinds.
tree=$("$cli" ls "$dir/plain.swl") || fail "ls"
[ "$(head -1 <<<"$tree")" = "MYCOL 0 My Collection" ] || fail "ls starts with My Collection"
grep -qx 'MYWISH -1 My Wishlist' <<<"$tree" || fail "ls lists My Wishlist at the top level"
grep -qE '^  (FOLDER|BOX|DVD) [0-9]+ ' <<<"$tree" || fail "children are indented two spaces"
grep -qE '^ +DISC [0-9]+ ' <<<"$tree" || fail "discs of multi-disc DVDs are listed"
grep -q 'Café Lumière' <<<"$tree" || fail "captions are UTF-8"
# Locked folders show only when their password unlocks them (the sample's is "sample").
unlocked=$("$cli" ls "$dir/plain.swl" --password sample) || fail "ls --password"
[ "$(grep -c ' FOLDER ' <<<"$unlocked")" -gt "$(grep -c ' FOLDER ' <<<"$tree")" ] || fail "locked folders hidden by default"
[ "$("$cli" ls "$dir/plain.swl" --password wrong)" = "$tree" ] || fail "a wrong password leaves them hidden"

# search: exactly the DVDs of the tree whose title holds the text in any letter case, in tree order.
dvds=$(sed -nE 's/^ *DVD ([0-9]+) (.*)$/\1\t\2/p' <<<"$tree")
expected=$(grep -i $'\t.*of the' <<<"$dvds")
[ -n "$expected" ] || fail "the fixture has titles holding 'of the'"
[ "$("$cli" search "$dir/plain.swl" 'OF THE')" = "$expected" ] || fail "basic title search"
[ -z "$("$cli" search "$dir/plain.swl" 'no such title xyz')" ] || fail "a search without matches prints nothing"
desc=$("$cli" search "$dir/plain.swl" 'restored' --in description) || fail "description search"
[ -n "$desc" ] && grep -qvxE '[0-9]+'$'\t''.+' <<<"$desc" && fail "search lines are ID<TAB>TITLE"

# Advanced: every --only result is an --including result; an unticked search shows every DVD.
only=$("$cli" search "$dir/plain.swl" --advanced --only --section 'Genre=Action') || fail "advanced --only"
incl=$("$cli" search "$dir/plain.swl" --advanced --including --section 'Genre=Action|Drama') || fail "advanced --including"
[ -n "$incl" ] || fail "some DVD has Action or Drama"
[ -z "$(comm -23 <(sort <<<"$only") <(sort <<<"$incl"))" ] || fail "--only results are --including results"
[ "$("$cli" search "$dir/plain.swl" --advanced)" = "$dvds" ] || fail "nothing ticked finds every DVD in tree order"

# show: the header is the title; an unknown id is an error.
first=$(head -1 <<<"$dvds")
out=$("$cli" show "$dir/plain.swl" "${first%%$'\t'*}") || fail "show"
[ "$(head -1 <<<"$out")" = "${first#*$'\t'}" ] || fail "show starts with the title"
grep -qx 'DVD Details' <<<"$out" || fail "show prints the DVD details"
err=$("$cli" show "$dir/plain.swl" 99999 2>&1 >/dev/null); status=$?
[ $status = 1 ] && grep -q 'No DVD with the id 99999' <<<"$err" || fail "show of a missing DVD: $status $err"
err=$("$cli" ls "$dir/missing.swl" 2>&1 >/dev/null); status=$?
[ $status = 1 ] && [ -n "$err" ] || fail "a missing file is an error"

# A protected collection: refused without a password (no terminal to ask on) and with a wrong one.
err=$("$cli" ls "$dir/secret.swl" 2>&1 </dev/null >/dev/null); status=$?
[ $status = 1 ] && grep -q -- '--password' <<<"$err" || fail "protected without a password: $status $err"
err=$("$cli" ls "$dir/secret.swl" --password wrong 2>&1 </dev/null >/dev/null); status=$?
[ $status = 1 ] && grep -q 'does not open' <<<"$err" || fail "protected with a wrong password: $status $err"
secret=$("$cli" ls "$dir/secret.swl" --password s3cret) || fail "protected with its password"
[ "$secret" = "$unlocked" ] || fail "the right password opens the file and unlocks its folders"
# The password shows locked folders, so the search lists their DVDs too.
all=$(sed -nE 's/^ *DVD ([0-9]+) (.*)$/\1\t\2/p' <<<"$unlocked" | grep -i $'\t.*of the')
[ "$(grep -c . <<<"$all")" -gt "$(grep -c . <<<"$expected")" ] || fail "the locked folders hold matches"
[ "$("$cli" search "$dir/secret.swl" --password=s3cret 'of the')" = "$all" ] || fail "search a protected file"

# print: every report to PDF through the report engine; usage errors; "Page 1 of N" and the options.
"$cli" print --help | grep -q '^usage: shelfwise-cli print' || fail "help of print"
usage print "$dir/plain.swl" --report titles
usage print "$dir/plain.swl" --report nosuch --pdf "$dir/x.pdf"
usage print "$dir/plain.swl" --report titles --include attic --pdf "$dir/x.pdf"
usage print --report titles --pdf "$dir/x.pdf"
for r in titles mini detailed loans value rrp; do
    "$cli" print "$dir/plain.swl" --report "$r" --pdf "$dir/$r.pdf" 2>"$dir/err" || fail "print $r: $(cat "$dir/err")"
    n=$(pdfinfo "$dir/$r.pdf" | sed -nE 's/^Pages: +([0-9]+)$/\1/p')
    [ -n "$n" ] && [ "$n" -ge 1 ] || fail "print $r wrote no pages"
    [ "$(pdftotext -layout "$dir/$r.pdf" - | grep -c "Page [0-9]* of $n")" = "$n" ] || fail "print $r: Page N of $n on every page"
done
pdftotext -layout "$dir/titles.pdf" - | grep -q 'Total DVDs: 40' || fail "the count line of the titles"
pdftotext -layout "$dir/value.pdf" - | grep -q "Total value of all purchased DVD's" || fail "the purchase total"
"$cli" print "$dir/plain.swl" --report titles --title 'Films & more' --no-footer --pdf "$dir/t.pdf" || fail "print --title"
pdftotext -layout "$dir/t.pdf" - | grep -q 'Films & more' || fail "the title prints with one ampersand"
pdftotext -layout "$dir/t.pdf" - | grep -q 'Page 1 of' && fail "--no-footer leaves out the page numbers"
"$cli" print "$dir/plain.swl" --report mini --no-header --pdf "$dir/t.pdf" || fail "print --no-header"
pdftotext -layout "$dir/t.pdf" - | grep -q 'Total DVDs' && fail "--no-header leaves out the title box"
err=$("$cli" print "$dir/plain.swl" --report titles --pdf "$dir/no/such/x.pdf" 2>&1 >/dev/null); status=$?
[ $status = 1 ] && grep -q 'no/such/x.pdf' <<<"$err" || fail "an unwritable PDF is an error: $status $err"

# loans: one line per loan of an existing item; --overdue keeps those past their due date.
"$sample" --dvds 300 --seed 3 "$dir/lent.swl" >/dev/null 2>&1 || fail "sample collection with loans"
"$cli" loans --help | grep -q '^usage: shelfwise-cli loans' || fail "help of loans"
usage loans
usage loans "$dir/lent.swl" --today tomorrow
lent=$("$cli" loans "$dir/lent.swl" --today 2030-01-01) || fail "loans"
[ -n "$lent" ] || fail "the sample lends some items"
grep -qvE $'^(DVD|BOX) [0-9]+\t[^\t]+\t[^\t]*\t[0-9]{4}-[0-9]{2}-[0-9]{2}\t([0-9]{4}-[0-9]{2}-[0-9]{2}(\toverdue)?)?$' \
    <<<"$lent" && fail "loan lines are KIND ID<TAB>TITLE<TAB>BORROWER<TAB>DATE<TAB>DUE: $lent"
late=$("$cli" loans "$dir/lent.swl" --overdue --today 2030-01-01) || fail "loans --overdue"
[ "$late" = "$(grep $'\toverdue$' <<<"$lent")" ] || fail "--overdue lists exactly the overdue loans"
[ -z "$("$cli" loans "$dir/lent.swl" --overdue --today 1990-01-01)" ] || fail "nothing is overdue before it was lent"
[ "$("$cli" loans "$dir/lent.swl" --password sample | wc -l)" -ge "$(wc -l <<<"$lent")" ] || fail "--password adds locked loans"

# purchases: the totals as the Purchase Manager's summary shows them; never "inf" or "nan".
"$cli" purchases --help | grep -q '^usage: shelfwise-cli purchases' || fail "help of purchases"
usage purchases
usage purchases "$dir/plain.swl" --all
sums=$("$cli" purchases "$dir/plain.swl") || fail "purchases"
records=$(sed -nE 's/^Total purchase records : ([0-9]+)$/\1/p' <<<"$sums")
[ -n "$records" ] && grep -qx "Total purchase records entered: $records" <<<"$sums" || fail "purchase record count: $sums"
grep -qE '^Total spent: .*[0-9]+\.[0-9]{2} \| .*[0-9]+\.[0-9]{2}$' <<<"$sums" || fail "total spent line: $sums"
grep -qiE 'inf|nan' <<<"$sums" && fail "no inf or nan in the totals"
all=$("$cli" purchases "$dir/plain.swl" --all-items --password sample) || fail "purchases --all-items"
rows=$(sed -nE 's/^Total movies : ([0-9]+)$/\1/p' <<<"$all")
titles=$(sed -nE 's/^Total individual titles: ([0-9]+)$/\1/p' <<<"$all")
boxes=$(sed -nE 's/^Total box sets: ([0-9]+)$/\1/p' <<<"$all")
[ -n "$rows" ] && [ "$rows" = "$((titles + boxes))" ] && [ "$rows" -gt "$records" ] \
    || fail "--all-items counts every item, bought or not: $all"

# stats: the statistics window's numbers; every DVD has exactly one rating and one year entry.
"$cli" stats --help | grep -q '^usage: shelfwise-cli stats' || fail "help of stats"
usage stats
usage stats "$dir/plain.swl" --top 0
usage stats "$dir/plain.swl" --pie
stats=$("$cli" stats "$dir/plain.swl") || fail "stats"
dvds=$(sed -nE 's/^DVDs: ([0-9]+)$/\1/p' <<<"$stats")
[ -n "$dvds" ] && [ "$dvds" -gt 0 ] || fail "stats DVD count: $stats"
grep -qE '^Price paid: .*[0-9]+\.[0-9]{2}' <<<"$stats" || fail "stats price paid: $stats"
csv=$("$cli" stats "$dir/plain.swl" --csv --top 3) || fail "stats --csv"
[ "$(head -n 1 <<<"$csv")" = "statistic,label,count,amount" ] || fail "stats csv header"
for s in "DVDs by rating" "DVDs by year of release"; do
    sum=$(awk -F, -v s="$s" '$1 == s { n += $(NF-1) } END { print n + 0 }' <<<"$csv")
    [ "$sum" = "$dvds" ] || fail "$s adds up to $sum, not $dvds"
done
[ "$(grep -c '^Most frequent cast members,' <<<"$csv")" -le 3 ] || fail "stats --top 3 keeps three cast members"
grep -qwiE 'inf|nan' <<<"$stats$csv" && fail "no inf or nan in the statistics"

# Nothing written: the files as they were, no working copy left behind.
[ "$(sha256sum "$dir/plain.swl" "$dir/secret.swl")" = "$before" ] || fail "the collection files changed"
[ -z "$(find "$dir" -name '*.$sw')" ] || fail "a working copy was left behind"
# CSV: export, import into a copy (saved through the program's save), export again.
export XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config"
for c in "import csv" "export csv"; do
    "$cli" $c --help | grep -q "^usage: shelfwise-cli $c" || fail "help of $c"
done
usage export csv "$dir/plain.swl" "$dir/x.csv" --fields "Title|Nonsense"
usage export csv "$dir/plain.swl" "$dir/x.csv" --include nowhere
usage import csv "$dir/plain.swl" "$dir/x.csv"
usage import csv "$dir/plain.swl" "$dir/x.csv" --map "0:Titel"
usage import csv "$dir/plain.swl" "$dir/x.csv" --map "0:Title" --if-exists maybe
"$cli" export csv "$dir/plain.swl" "$dir/all.csv" --fields "Title|Genre|Disc Name" || fail "export csv"
[ "$(head -c 18 "$dir/all.csv")" = "Title,Genre,Disc 1" ] || fail "export csv header"
[ "$(tr -cd '\r' <"$dir/all.csv" | wc -c)" = "$(wc -l <"$dir/all.csv")" ] || fail "export csv lines end in CR LF"
"$cli" export csv "$dir/plain.swl" "$dir/wish.csv" --fields Title --include wishlist --delimiter tab || fail "export wish list"
cp "$dir/plain.swl" "$dir/copy.swl"
printf 'Title,Genre,Review\r\nNew One,Crime%%Drama,abc\r\nNew Two,War,8\r\n' >"$dir/in.csv"
out=$("$cli" import csv "$dir/copy.swl" "$dir/in.csv" --map "0:Title|1:Genre|2:Review (x/10)" --skip-first-row \
      --into wishlist 2>"$dir/err") || fail "import csv: $(cat "$dir/err")"
grep -q '2 DVDs and 0 box sets imported' <<<"$out" || fail "import csv summary: $out"
grep -q "Row 2, column 3 (Review (x/10)): 'abc'" "$dir/err" || fail "import csv warning log: $(cat "$dir/err")"
"$cli" export csv "$dir/copy.swl" "$dir/wish2.csv" --fields Title --include wishlist --delimiter tab || fail "export the copy"
[ "$(grep -c . "$dir/wish2.csv")" = "$(( $(grep -c . "$dir/wish.csv") + 2 ))" ] || fail "the import was saved on the wish list"
"$cli" import csv "$dir/copy.swl" "$dir/in.csv" --map "0:Title" --skip-first-row --if-exists skip </dev/null \
    | grep -q '0 DVDs and 0 box sets imported, 2 rows skipped' || fail "import csv --if-exists skip"

# filter and group: the tree's DVDs holding a text (case and accents ignored); groups with counts.
"$cli" filter --help | grep -q '^usage: shelfwise-cli filter' || fail "help of filter"
"$cli" group --help | grep -q '^usage: shelfwise-cli group' || fail "help of group"
usage filter "$dir/plain.swl"
usage group "$dir/plain.swl" colour
cafe=$("$cli" filter "$dir/plain.swl" 'CAFE LUMIERE') || fail "filter"
grep -q 'Café Lumière' <<<"$cafe" || fail "filter ignores case and accents"
grep -qvxE '[0-9]+'$'\t''.+' <<<"$cafe" && fail "filter lines are ID<TAB>TITLE"
[ "$(grep -c . <<<"$cafe")" -le "$(grep -c ' DVD ' <<<"$tree")" ] || fail "filter lists only the tree's DVDs"
genres=$("$cli" group "$dir/plain.swl" genre) || fail "group genre"
grep -qE '^[0-9]+'$'\t''Drama$' <<<"$genres" || fail "group lists Drama with its count"
[ "$(tail -1 <<<"$("$cli" group "$dir/plain.swl" borrower)" | cut -f2)" = "(none)" ] || fail "(none) closes the groups"
titled=$("$cli" group "$dir/plain.swl" "Cast member" --titles) || fail "group --titles"
first=$(head -1 <<<"$titled" | cut -f1)
[ "$(sed -n '2,$p' <<<"$titled" | sed '/^[^ ]/,$d' | grep -c .)" = "$first" ] || fail "--titles lists each group's DVDs"
[ "$(sha256sum "$dir/plain.swl" "$dir/secret.swl")" = "$before" ] || fail "filter and group change no file"

# Leading articles move as the program's DVD options say: always, never, or asked (kept without a terminal).
mkdir -p "$dir/config/shelfwise"
printf 'The Thing\r\nA Bout de Souffle\r\nThere Will Be Blood\r\n' >"$dir/articles.csv"
for setting in "1 Always|Thing, The|Bout de Souffle, A|There Will Be Blood" \
               "0 Always|The Thing|A Bout de Souffle|There Will Be Blood" \
               "1 Ask me each time|The Thing|A Bout de Souffle|There Will Be Blood"; do
    IFS='|' read -r option first second third <<<"$setting"
    printf '[DVD]\r\nReorder=%s\r\nReorderType=%s\r\n' "${option%% *}" "${option#* }" >"$dir/config/shelfwise/options.ini"
    cp "$dir/plain.swl" "$dir/articles.swl"
    "$cli" import csv "$dir/articles.swl" "$dir/articles.csv" --map "0:Title" --into wishlist </dev/null >/dev/null 2>&1 \
        || fail "import csv with Reorder=$option"
    "$cli" export csv "$dir/articles.swl" "$dir/articles-out.csv" --fields Title --include wishlist || fail "export articles"
    for t in "$first" "$second" "$third"; do
        grep -qxF "$t"$'\r' "$dir/articles-out.csv" || grep -qxF "\"$t\""$'\r' "$dir/articles-out.csv" \
            || fail "Reorder=$option imports '$t': $(cat "$dir/articles-out.csv")"
    done
done
rm -f "$dir/config/shelfwise/options.ini"

# The collection key is the program's setting (options.ini, Keys/CollectionKey): a protected file
# written under another key opens when the setting names that key, and is refused without it.
"$sample" --dvds 5 --seed 3 --password k3y --collection-key '{other-installation}' "$dir/keyed.swl" >/dev/null 2>&1 \
    || fail "sample collection under another key"
mkdir -p "$dir/keyed-config/shelfwise"
printf '[Keys]\r\nCollectionKey={other-installation}\r\n' >"$dir/keyed-config/shelfwise/options.ini"
XDG_CONFIG_HOME="$dir/keyed-config" "$cli" ls "$dir/keyed.swl" --password k3y </dev/null | grep -q '^MYCOL 0 ' \
    || fail "the CollectionKey setting opens a file of that key"
err=$("$cli" ls "$dir/keyed.swl" --password k3y 2>&1 </dev/null >/dev/null); status=$?
[ $status = 1 ] && [ -n "$err" ] || fail "a file of another key is refused without the setting: $status $err"
echo "shelfwise-cli behaves"
