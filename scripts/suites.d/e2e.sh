#!/usr/bin/env bash
# End-to-end tests of the real shell through WebKitWebDriver. Runs under scripts/lib/suites.sh, which has
# started Xvfb and the private D-Bus session.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

if [[ ! -x "$BUILD_DIR/shell/lurq" ]]; then
    echo "e2e: $BUILD_DIR/shell/lurq is missing; build the shell first" >&2
    exit 1
fi
cd "$ROOT"
# A bus of its own: services that earlier suites started on the shared test bus (a keyring whose files are gone)
# must not decide where the shell keeps its session.
BUILD_DIR="$BUILD_DIR" dbus-run-session -- npx vitest run --config e2e/vitest.config.ts
