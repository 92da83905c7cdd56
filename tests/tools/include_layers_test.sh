#!/usr/bin/env bash
# Reads every #include "folder/..." under src/ and fails when an arrow points up the layers or a
# feature folder includes a sibling feature folder. The layers, lowest first:
#   storage, program  ->  collection  ->  images, widgets, platform  ->  features  ->  mainwindow  ->  app
# Folders of one layer never include each other, with one named exception (editing asks online for a
# title). storage never includes Qt, and outside it only its public headers are included.
set -u
top=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$top/src" || exit 2

rank() {
    case "$1" in
        storage|program) echo 0 ;;
        collection) echo 1 ;;
        images|widgets|platform) echo 2 ;;
        tree|browse|details|editing|search|loans|purchases|exchange|reports|online) echo 3 ;;
        mainwindow) echo 4 ;;
        app) echo 5 ;;
        *) echo "" ;;
    esac
}
allowed_tie() { [ "$1" = editing ] && [ "$2" = online ]; }

status=0
while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(printf '%s' "$text" | sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/')
    [ "$to" = "$from" ] && continue
    rf=$(rank "$from"); rt=$(rank "$to")
    if [ -z "$rf" ]; then echo "src/$file: folder '$from' has no layer; add it to $0"; status=1; continue; fi
    [ -z "$rt" ] && continue   # not one of ours (a header beside the file, a module)
    if [ "$rt" -lt "$rf" ] || allowed_tie "$from" "$to"; then continue; fi
    if [ "$rt" -eq "$rf" ]; then
        echo "src/$file:$line: '$from' includes its sibling '$to': $text"
    else
        echo "src/$file:$line: the arrow points up, '$from' includes '$to': $text"
    fi
    status=1
done < <(grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' --include='*.h' --include='*.cpp' .  | sed 's#^\./##')

if grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' storage >/dev/null; then
    echo "src/storage includes Qt:"; grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' storage
    status=1
fi
if grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets|QtGui|QWidget|QDialog)' program >/dev/null; then
    echo "src/program is Qt Core only:"; grep -rn -E '#[[:space:]]*include[[:space:]]*<(QtWidgets|QtGui|QWidget|QDialog)' program
    status=1
fi
# Outside the engine only its public headers, listed in src/storage/README.md, are included;
# tools/tomedb and the engine benchmarks are the engine's own tools and may look inside.
public=$(sed -n -E 's/^- `storage\/([A-Za-z0-9_]+\.h)`.*/\1/p' storage/README.md)
[ -n "$public" ] || { echo "src/storage/README.md lists no public headers"; status=1; }
while IFS=: read -r file line text; do
    header=$(printf '%s' "$text" | sed -E 's/.*"storage\/([^"]+)".*/\1/')
    printf '%s\n' "$public" | grep -qxF "$header" && continue
    echo "$file:$line: includes the engine's inside 'storage/$header' (public: src/storage/README.md)"
    status=1
done < <(cd "$top" && grep -rn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"storage/' --include='*.h' --include='*.cpp' src tools bench \
    | grep -v -E '^(src/storage|tools/tomedb)/' | grep -v -E '^bench/bench_(table_storage|compact|cursor|filter)\.cpp:')

[ $status -eq 0 ] && echo "includes follow the layers"
exit $status
