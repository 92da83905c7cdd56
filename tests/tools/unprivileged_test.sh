#!/usr/bin/env bash
# unprivileged_test.sh PROGRAM FILTER: runs the tests FILTER of a GoogleTest program as an
# unprivileged user. Those tests need file modes to bind (read-only folders, unreadable files) and
# skip themselves under root, where CI runs; here they run as user and group 65534 (nobody) through
# setpriv, with a fresh temporary folder anyone may write to. Every selected test must run and pass;
# none may skip.
#
# Exit 77 (the test counts as skipped) when not run as root (the ordinary run covers those tests
# then), when setpriv is missing, or when that user cannot reach the program.
set -u
program=$(realpath "$1")
filter=$2
uid=${SHELFWISE_UNPRIVILEGED_UID:-65534}
gid=${SHELFWISE_UNPRIVILEGED_GID:-65534}

if [ "$(id -u)" != 0 ]; then
    echo "not run as root: the ordinary test run covers $filter"
    exit 77
fi
if ! command -v setpriv >/dev/null 2>&1; then
    echo "no setpriv: cannot run $filter unprivileged"
    exit 77
fi
as_user=(setpriv --reuid="$uid" --regid="$gid" --clear-groups)
if ! "${as_user[@]}" test -x "$program"; then
    echo "user $uid cannot run $program (a folder on its path is closed to others)"
    exit 77
fi

scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
chmod 0777 "$scratch"

output=$(cd "$scratch" && HOME=$scratch TMPDIR=$scratch XDG_RUNTIME_DIR=$scratch \
    "${as_user[@]}" "$program" --gtest_filter="$filter" --gtest_color=no 2>&1)
status=$?
printf '%s\n' "$output"
if [ $status -ne 0 ]; then
    echo "FAILED: $filter as user $uid (exit $status)"
    exit 1
fi
if grep -q '^\[  SKIPPED \]' <<<"$output"; then
    echo "FAILED: a test skipped itself although run as user $uid"
    exit 1
fi
expected=$(tr ':' '\n' <<<"$filter" | grep -c .)
ran=$(grep -c '^\[       OK \]' <<<"$output")
if [ "$ran" -ne "$expected" ]; then
    echo "FAILED: $ran of the $expected tests of $filter ran"
    exit 1
fi
