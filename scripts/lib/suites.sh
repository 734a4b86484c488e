# Runs inside dbus-run-session (see scripts/test): starts Xvfb, runs each suite, stops what it started.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
trap stop_started EXIT
start_xvfb

failed=()
run_suite() {
    local name=$1
    shift
    log "suite: $name"
    if ! "$@"; then
        failed+=("$name")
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
    log "FAILED: ${failed[*]}"
    exit 1
fi
log "all suites passed"
