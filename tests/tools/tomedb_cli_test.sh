#!/usr/bin/env bash
# The tomedb tool as a user runs it: exact `info` lines, the password handling and the error exit.
set -u
tomedb=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$tomedb" create "$dir/plain.tdb" || fail "create"
[ "$(stat -c %s "$dir/plain.tdb")" = 3821 ] || fail "a new database is 3821 bytes"
expected="version: 2.0
comment: 
compressed: 0
compression: ZLIB
encrypted: 0
encryption: Blowfish
write-verify: 1
digest: +WzqGYrR3VYXrAhKPZLGEHcIwO8=
tables: 0"
[ "$("$tomedb" info "$dir/plain.tdb")" = "$expected" ] || fail "info of a new database"

"$tomedb" create "$dir/secret.tdb" --compress --encrypt Twofish --password abc || fail "create encrypted"
out=$("$tomedb" info "$dir/secret.tdb")
grep -qx 'comment: ?' <<<"$out" || fail "comment unknown without a password"
grep -qx 'encryption: Twofish' <<<"$out" || fail "module name"
grep -qx 'compressed: 1' <<<"$out" || fail "compressed flag"
grep -qx 'digest: AWS4qRTNKl50xPf/CCxNl/Ht+I=' <<<"$out" || fail "digest text of abc"
"$tomedb" info "$dir/secret.tdb" --password abc | grep -qx 'comment: ' || fail "comment with the password"

[ "$("$tomedb" check "$dir/plain.tdb")" = ok ] || fail "check of a sound database"
[ -z "$("$tomedb" tables "$dir/plain.tdb")" ] || fail "a new database has no tables"
err=$("$tomedb" dump "$dir/plain.tdb" NOPE 2>&1 >/dev/null); status=$?
[ $status = 1 ] && [ "$err" = "Table 'NOPE' not found" ] || fail "dump of a missing table: $status $err"
"$tomedb" compact "$dir/plain.tdb" && [ "$("$tomedb" check "$dir/plain.tdb")" = ok ] || fail "compact"

err=$("$tomedb" info "$dir/missing.tdb" 2>&1 >/dev/null); status=$?
[ $status = 1 ] || fail "missing file exits 1, got $status"
[ "$err" = "Cannot open file $dir/missing.tdb" ] || fail "missing file message: $err"
echo "tomedb: all checks passed"
