# Runs inside dbus-run-session (see scripts/test): starts Xvfb, runs each suite, stops what it started.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
trap stop_started EXIT
start_xvfb

failed=()
# Each suite's output is kept too, so that the failures can be repeated at the very end, where a reader of a
# long run (or of its tail only) finds them.
suite_logs=$(mktemp -d)
failure_logs=()
run_suite() {
    local name=$1
    shift
    log "suite: $name"
    local log_file
    log_file="$suite_logs/$(tr -c 'A-Za-z0-9_.-' '_' <<<"$name").log"
    if ! "$@" 2>&1 | tee "$log_file"; then
        failed+=("$name")
        failure_logs+=("$log_file")
    fi
}

run_suite "web unit tests (vitest)" bash -c "cd '$ROOT' && npx vitest run"
run_suite "shell (ctest)" ctest --test-dir "$BUILD_DIR/shell" --output-on-failure --timeout 300 -j4
if [[ -d "$BUILD_DIR/devserver" ]]; then
    run_suite "devserver (ctest)" ctest --test-dir "$BUILD_DIR/devserver" --output-on-failure --timeout 300 -j4
fi
for extra in "$ROOT"/scripts/suites.d/*.sh; do
    [[ -e $extra ]] || continue
    run_suite "$(basename "$extra" .sh)" bash "$extra"
done

if ((${#failed[@]})); then
    for log_file in "${failure_logs[@]}"; do
        log "what failed in $(basename "$log_file" .log)"
        # Test runners' failure lines: vitest's crosses and FAIL headers, ctest's failed rows, assertion texts.
        sed 's/\x1b\[[0-9;]*m//g' "$log_file" | grep -E '(×|✗| FAIL |\*\*\*Failed|Failed  |AssertionError|Error: |Timed out|timed out)' | head -60 || true
    done
    log "FAILED: ${failed[*]}"
    rm -rf "$suite_logs"
    exit 1
fi
rm -rf "$suite_logs"
log "all suites passed"
