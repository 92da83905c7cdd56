#!/usr/bin/env bash
# The retry wrapper against stand-in programs: each case prints what a test program prints and exits
# with a status, the first time and (if run again) the second time; the case says how many runs it
# expects and the status the wrapper must end with.
set -u
wrapper=$(cd "$(dirname "$0")" && pwd)/leak_checker_retry.sh
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT

tracer='Tracer caught signal 11: addr=0x66a0 pc=0x564d9fdb3dba sp=0x7f6fbcdfed40
==25029==LeakSanitizer has encountered a fatal error.'
qt_passed='Totals: 3 passed, 0 failed, 0 skipped, 0 blacklisted, 793ms'
gtest_passed='[  PASSED  ] 1 test.'

failures=0
# check NAME EXPECTED_RUNS EXPECTED_STATUS FIRST_OUTPUT FIRST_STATUS [SECOND_OUTPUT SECOND_STATUS]
check() {
    local name=$1 runs=$2 want=$3
    printf '%s' "$4" > "$scratch/out1"; echo "$5" > "$scratch/status1"
    printf '%s' "${6:-}" > "$scratch/out2"; echo "${7:-0}" > "$scratch/status2"
    rm -f "$scratch/count"
    cat > "$scratch/program" <<'PROGRAM'
#!/usr/bin/env bash
here=$(dirname "$0")
echo x >> "$here/count"
n=$(wc -l < "$here/count")
cat "$here/out$n"; echo
exit "$(cat "$here/status$n")"
PROGRAM
    chmod +x "$scratch/program"
    "$wrapper" "$scratch/program" > "$scratch/log" 2>&1
    local status=$? ran
    ran=$(wc -l < "$scratch/count")
    if [ "$ran" != "$runs" ] || [ "$status" != "$want" ]; then
        echo "FAIL: $name: ran $ran time(s), ended $status; expected $runs, $want"
        sed 's/^/    /' "$scratch/log"
        failures=$((failures + 1))
    fi
}

check "a passing run runs once" 1 0 "$qt_passed" 0
check "an ordinary failure runs once" 1 1 "FAIL!  : T::f() 'x' returned FALSE." 1
check "a skipped run keeps its code" 1 77 "not run as root" 77
check "a tracer crash after passing Qt tests runs again" 2 0 "$qt_passed
$tracer" 1 "$qt_passed" 0
check "a tracer crash after passing GoogleTest tests runs again" 2 0 "$gtest_passed
$tracer" 1 "$gtest_passed" 0
check "the second run's failure stands" 2 1 "$qt_passed
$tracer" 1 "$qt_passed
$tracer" 1
check "a tracer crash after a failed test does not run again" 1 1 "FAIL!  : T::f() 'x' returned FALSE.
Totals: 2 passed, 1 failed
$tracer" 1
check "a tracer crash after a sanitizer report does not run again" 1 1 "$qt_passed
==1==ERROR: AddressSanitizer: heap-use-after-free
$tracer" 1
check "a tracer crash before any summary does not run again" 1 1 "$tracer" 1
check "a real leak report does not run again" 1 1 "$qt_passed
==1==ERROR: LeakSanitizer: detected memory leaks" 1

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "every case passed"
