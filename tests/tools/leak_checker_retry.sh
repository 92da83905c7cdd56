#!/usr/bin/env bash
# leak_checker_retry.sh PROGRAM [ARGS...]: runs a test program, and runs it once more only when the
# leak checker's own stop-the-world tracer crashed as the program exited ("Tracer caught signal"),
# which it does now and then under a multi-threaded program whatever the program did. The second
# run's result stands.
#
# No second run when anything else went wrong: a sanitizer report, a failed test (Qt Test's FAIL!,
# GoogleTest's [  FAILED  ]), a run without the test framework's own "passed" summary, or an exit
# without the tracer's crash. The test list GoogleTest prints for discovery is passed straight
# through, its two streams apart.
set -u
for arg in "$@"; do
    if [ "$arg" = --gtest_list_tests ]; then
        exec "$@"
    fi
done

log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT

run() {
    "$@" 2>&1 | tee "$log"
    return "${PIPESTATUS[0]}"
}

only_the_tracer_crashed() {
    grep -q 'Tracer caught signal' "$log" &&
        grep -q 'LeakSanitizer has encountered a fatal error' "$log" &&
        ! grep -qE 'ERROR: [A-Za-z]+Sanitizer|runtime error:|^FAIL! |\[  FAILED  \]' "$log" &&
        grep -qE '^Totals: [0-9]+ passed, 0 failed|^\[  PASSED  \]' "$log"
}

run "$@"
status=$?
if [ "$status" -ne 0 ] && only_the_tracer_crashed; then
    echo "The leak checker's tracer crashed as the program ended, after every test passed: running it once more."
    run "$@"
    status=$?
fi
exit "$status"
