#!/usr/bin/env bash
# The tomedb tool as a user runs it: exact `info` lines, the password handling, the error exits, the
# refusals to touch a file in use or to replace one, and inspection that never writes.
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

# Passwords: from a file (first line, line end dropped); asked for only on a terminal, so without
# one an encrypted create lacking a password is a usage error.
printf 'abc\n' >"$dir/pw"
"$tomedb" create "$dir/filed.tdb" --encrypt Twofish --password-file "$dir/pw" || fail "create with a password file"
grep -qx 'digest: AWS4qRTNKl50xPf/CCxNl/Ht+I=' <<<"$("$tomedb" info "$dir/filed.tdb")" || fail "password file's first line is the password"
"$tomedb" info "$dir/filed.tdb" --password-file "$dir/pw" | grep -qx 'comment: ' || fail "info with a password file"
[ "$("$tomedb" check "$dir/filed.tdb" --password-file "$dir/pw")" = ok ] || fail "check with a password file"
err=$("$tomedb" check "$dir/filed.tdb" 2>&1 </dev/null >/dev/null); status=$?
[ $status = 1 ] && [ "$err" = "Access denied" ] || fail "no password and no terminal: $status $err"
"$tomedb" create "$dir/nopw.tdb" --encrypt Twofish </dev/null 2>/dev/null; status=$?
[ $status = 2 ] && [ ! -e "$dir/nopw.tdb" ] || fail "--encrypt without a password is a usage error, got $status"

# create never replaces a file unless told to.
cp "$dir/filed.tdb" "$dir/keep.tdb"
err=$("$tomedb" create "$dir/filed.tdb" 2>&1 >/dev/null); status=$?
[ $status = 1 ] && cmp -s "$dir/filed.tdb" "$dir/keep.tdb" || fail "create over an existing file: $status $err"
"$tomedb" create "$dir/filed.tdb" --force && [ "$(stat -c %s "$dir/filed.tdb")" = 3821 ] || fail "create --force"

# A database another process has open is neither compacted nor replaced.
if command -v python3 >/dev/null; then
    python3 -c 'import fcntl, sys, time
f = open(sys.argv[1], "rb")
fcntl.lockf(f, fcntl.LOCK_SH, 1, 0, 0)
open(sys.argv[2], "w").close()
time.sleep(30)' "$dir/plain.tdb" "$dir/held" &
    holder=$!
    for _ in $(seq 100); do [ -e "$dir/held" ] && break; sleep 0.1; done
    cp "$dir/plain.tdb" "$dir/plain.before"
    err=$("$tomedb" compact "$dir/plain.tdb" 2>&1 >/dev/null); status=$?
    [ $status = 1 ] && [ "$err" = "Database file '$dir/plain.tdb' is in use" ] || fail "compact of a file in use: $status $err"
    err=$("$tomedb" create "$dir/plain.tdb" --force 2>&1 >/dev/null); status=$?
    [ $status = 1 ] && [ "$err" = "Database file '$dir/plain.tdb' is in use" ] || fail "create --force over a file in use: $status $err"
    cmp -s "$dir/plain.tdb" "$dir/plain.before" || fail "the file in use was changed"
    kill "$holder"; wait "$holder" 2>/dev/null
    ls -A "$dir" | grep -q tdbcompact && fail "a compaction file was left"
fi

# With a collection made by the sample tool beside tomedb: an unknown index, and damage that the
# inspecting commands report without writing a byte.
sample=$(dirname "$tomedb")/shelfwise-sample
if [ -x "$sample" ]; then
    "$sample" --dvds 30 "$dir/w.swl" >/dev/null 2>&1 || fail "sample collection"
    err=$("$tomedb" dump "$dir/w.swl" TABLE_DVD --index NOPE 2>&1 >/dev/null); status=$?
    [ $status = 1 ] && [ "$err" = "Index 'NOPE' not found" ] || fail "dump of an unknown index: $status $err"
    int32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
    put32() { printf "$(printf '\\%03o\\%03o\\%03o\\%03o' $(($2 & 255)) $(($2 >> 8 & 255)) $(($2 >> 16 & 255)) $(($2 >> 24 & 255)))" \
                  | dd of="$1" bs=1 seek="$3" conv=notrunc status=none; }
    dvd=$(int32 "$dir/w.swl" 2797)        # directory slot 0: TABLE_DVD's header
    custom=$(int32 "$dir/w.swl" 2833)     # directory slot 9: TABLE_CUSTOM's header
    put32 "$dir/w.swl" "$dvd" $((custom + 4181 + 66))   # its index tab "at" TABLE_DVD's header
    cp "$dir/w.swl" "$dir/w.damaged"
    out=$("$tomedb" check "$dir/w.swl"); status=$?
    [ $status = 1 ] && [ "$out" = "TABLE_CUSTOM: Database file '$dir/w.swl' is damaged" ] || fail "check of a misdirected tab: $status $out"
    err=$("$tomedb" dump "$dir/w.swl" TABLE_CUSTOM 2>&1 >/dev/null); status=$?
    [ $status = 1 ] && [ "$err" = "Database file '$dir/w.swl' is damaged" ] || fail "dump of a misdirected tab: $status $err"
    "$tomedb" tables "$dir/w.swl" >/dev/null 2>&1
    "$tomedb" schema "$dir/w.swl" TABLE_CUSTOM >/dev/null 2>&1
    "$tomedb" info "$dir/w.swl" >/dev/null 2>&1
    cmp -s "$dir/w.swl" "$dir/w.damaged" || fail "inspecting a damaged file wrote to it"
fi

err=$("$tomedb" info "$dir/missing.tdb" 2>&1 >/dev/null); status=$?
[ $status = 1 ] || fail "missing file exits 1, got $status"
[ "$err" = "Cannot open file $dir/missing.tdb" ] || fail "missing file message: $err"
echo "tomedb: all checks passed"
