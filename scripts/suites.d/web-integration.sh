#!/usr/bin/env bash
# Runs the web packages' integration tests against a fresh backend stand-in: strict mode, a throw-away data
# directory and free ports, stopped again on exit.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

BIN="$BUILD_DIR/devserver/lurq-devserver"
if [[ ! -x $BIN ]]; then
    log "web integration: no backend stand-in at $BIN, skipped"
    exit 0
fi

free_port() {
    node -e "const s = require('net').createServer(); s.listen(0, '127.0.0.1', () => { console.log(s.address().port); s.close(); });"
}

DATA_DIR="$(mktemp -d)"
trap 'stop_started; rm -rf "$DATA_DIR"' EXIT

API_PORT="$(free_port)"
CONTROL_PORT="$(free_port)"
while [[ $CONTROL_PORT == "$API_PORT" ]]; do CONTROL_PORT="$(free_port)"; done

"$BIN" --port "$API_PORT" --control-port "$CONTROL_PORT" --data "$DATA_DIR" --strict --quiet &
STARTED_PIDS+=($!)

CONTROL_URL="http://127.0.0.1:$CONTROL_PORT"
for _ in $(seq 100); do
    curl -sf "$CONTROL_URL/routes" >/dev/null 2>&1 && break
    sleep 0.1
done
if ! curl -sf "$CONTROL_URL/routes" >/dev/null 2>&1; then
    echo "the backend stand-in did not come up on $API_PORT/$CONTROL_PORT" >&2
    exit 1
fi

cd "$ROOT"
# One file at a time: the files reset the shared stand-in between their cases.
LURQ_DEVSERVER_URL="http://127.0.0.1:$API_PORT" LURQ_DEVSERVER_CONTROL_URL="$CONTROL_URL" \
    npx vitest run --project packages --project app --no-file-parallelism integration.test
