#!/usr/bin/env bash
# Checks the help pages as a reader meets them: every link inside the help folder leads to a page
# that exists (and to an id on it when the link names one), every page offers the way back to the
# contents, and every page can be reached from the contents page.
# Usage: help_links_test.sh HELP_DIR
set -u
dir=${1:-$(cd "$(dirname "$0")/../../resources/help" && pwd)}
cd "$dir" || { echo "no help folder: $dir"; exit 2; }
[ -f index.html ] || { echo "index.html is missing"; exit 1; }

status=0
fail() { echo "$1"; status=1; }

# The values of href and src attributes of a page, one a line.
refs() { grep -o -E '(href|src)="[^"]*"' "$1" | sed -E 's/^(href|src)="([^"]*)"$/\2/'; }
# The ids a page defines, one a line.
ids() { grep -o -E ' id="[^"]*"' "$1" | sed -E 's/^ id="([^"]*)"$/\1/'; }

shopt -s nullglob
pages=(*.html)
for page in "${pages[@]}"; do
    tr '\n' ' ' < "$page" | sed 's#</nav>#</nav>\n#g' | grep -o '<nav[ >].*</nav>' \
        | grep -q '<a [^>]*href="index.html"[^>]*>Help contents</a>' \
        || fail "$page: no \"Help contents\" link in a nav bar"
    while IFS= read -r ref; do
        case "$ref" in
            http://*|https://*|mailto:*) continue ;;
            '') fail "$page: empty link"; continue ;;
        esac
        file=${ref%%#*}
        anchor=
        [ "$file" != "$ref" ] && anchor=${ref#*#}
        [ -z "$file" ] && file=$page
        if [ ! -f "$file" ]; then
            fail "$page: link to missing file '$file'"
            continue
        fi
        if [ -n "$anchor" ] && ! ids "$file" | grep -qx -- "$anchor"; then
            fail "$page: link to missing anchor '$file#$anchor'"
        fi
    done < <(refs "$page")
done

# The dialogs open their page by name (F1 and "Need help?"), so these names must stay.
topics=(index Security General_Options General_CustomiseDisplay General_DataFields General_DVD_Overview
        DVDAddCastCrew General_DVD_Online General_Box_Overview General_Folders_Add General_Folders_Edit
        General_Print Advanced_FieldEditor_Overview Advanced_FieldEditor_Add Advanced_FieldEditor_Editing
        Advanced_FieldEditor_Convert Advanced_Settings_Security Advanced_Settings_Images
        Advanced_Settings_Currencies Advanced_Settings_CustomData Advanced_ImpExp_Overview
        Advanced_LoanMan_Overview Advanced_LoanMan_Out Advanced_LoanMan_Print Advanced_PurMan_Overview
        Advanced_PurMan_Work_Add Advanced_PurMan_Work_Edit Advanced_PurMan_Print)
# Names written literally where the program opens help, when the sources lie beside the pages.
src="$dir/../../src"
if [ -d "$src" ]; then
    while IFS= read -r name; do topics+=("$name"); done < <(
        grep -rhoE '(showHelp|installHelpKey)\([^;]*QStringLiteral\("[A-Za-z0-9_]+"\)' "$src" \
            | sed -E 's/.*QStringLiteral\("([A-Za-z0-9_]+)"\)$/\1/' | sort -u)
fi
for topic in "${topics[@]}"; do
    [ -f "$topic.html" ] || fail "help topic '$topic' has no page $topic.html"
done

# Every page can be reached from the contents, following links between pages.
declare -A seen=([index.html]=1)
queue=(index.html)
while [ ${#queue[@]} -gt 0 ]; do
    page=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r ref; do
        file=${ref%%#*}
        case "$file" in *.html) ;; *) continue ;; esac
        [ -f "$file" ] || continue
        if [ -z "${seen[$file]:-}" ]; then
            seen[$file]=1
            queue+=("$file")
        fi
    done < <(refs "$page")
done
for page in "${pages[@]}"; do
    [ -n "${seen[$page]:-}" ] || fail "$page: not reachable from index.html"
done

[ $status -eq 0 ] && echo "help links: ${#pages[@]} pages checked"
exit $status
