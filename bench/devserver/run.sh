#!/usr/bin/env bash
# Devserver load benchmark on loopback: GET /api/spaces under wrk, a realtime push fan-out to many sockets, then
# the messaging service (send -> MESSAGE_ACCEPTED on 1,000 member sockets; paging 100,000 messages).
# Starts its own devserver (release build, free ports, temporary data directory) and stops it at the end.
# Usage: bench/devserver/run.sh [--sockets N] [--http-seconds S] [--connections C] [--fanout-seconds S] [--workers W]
#        [--parts http,fanout,messaging] [--messages N]
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
BUILD="${LURQ_BENCH_BUILD_DIR:-$ROOT/build/bench/devserver}"

sockets=1000
http_seconds=10
connections=64
fanout_seconds=8
workers=1
parts="http,fanout,messaging"
messages=100000
while (($#)); do
    case "$1" in
    --sockets) sockets="$2"; shift 2 ;;
    --http-seconds) http_seconds="$2"; shift 2 ;;
    --connections) connections="$2"; shift 2 ;;
    --fanout-seconds) fanout_seconds="$2"; shift 2 ;;
    --workers) workers="$2"; shift 2 ;;
    --parts) parts="$2"; shift 2 ;;
    --messages) messages="$2"; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
for value in "$sockets" "$http_seconds" "$connections" "$fanout_seconds" "$workers" "$messages"; do
    [[ $value =~ ^[1-9][0-9]*$ ]] || { echo "arguments must be positive integers" >&2; exit 2; }
done
# Each part must stop by itself well inside 30 s.
((http_seconds <= 25 && fanout_seconds <= 12)) || { echo "--http-seconds <= 25, --fanout-seconds <= 12" >&2; exit 2; }

want() { [[ ,$parts, == *,$1,* ]]; }
if want http; then
    command -v wrk >/dev/null || { echo "wrk is missing (apt-get install wrk)" >&2; exit 1; }
fi
[[ -d $ROOT/node_modules/ws ]] || { echo "node_modules/ws is missing (npm ci at the repository root)" >&2; exit 1; }

# Every socket is a descriptor on both ends of loopback.
need=$((sockets * 2 + 256))
if (($(ulimit -n) < need)); then
    ulimit -n "$need" 2>/dev/null || ulimit -n "$(ulimit -Hn)"
fi
(($(ulimit -n) >= need)) || { echo "open-file limit $(ulimit -n) is below $need" >&2; exit 1; }

if [[ -z ${LURQ_DEVSERVER:-} ]]; then
    echo "==> building the devserver (Release) in $BUILD" >&2
    cmake -S "$ROOT/devserver" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$BUILD" --target lurq-devserver >/dev/null
    LURQ_DEVSERVER="$BUILD/lurq-devserver"
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# Strict mode: a request the app would not send fails instead of being measured.
"$LURQ_DEVSERVER" --port 0 --control-port 0 --data "$work/data" --strict --quiet >"$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    grep -q 'test controls on' "$work/server.out" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.out" >&2; exit 1; }
    sleep 0.1
done
mapfile -t ports < <(grep -o '127\.0\.0\.1:[0-9]*' "$work/server.out" | cut -d: -f2)
((${#ports[@]} >= 2)) || { echo "devserver did not report its ports" >&2; cat "$work/server.out" >&2; exit 1; }
public_port="${ports[0]}"
control_port="${ports[1]}"

token="$(curl -sf -X POST "http://127.0.0.1:$control_port/session" -H 'content-type: application/json' \
    -d '{"userNo":"100001"}' | node -e '
        let s = ""; process.stdin.on("data", (d) => (s += d)).on("end", () => {
            const t = JSON.parse(s)?.data?.accessToken;
            if (typeof t !== "string" || !t) process.exit(1);
            process.stdout.write(t);
        });')"

query='cardCatalog=5&channel=desktop&version=1.11.1&build=1&api_region=global&api_lang=en&api_tz=UTC'
url="http://127.0.0.1:$public_port/api/spaces?$query"
headers=(-H "Authorization: Bearer $token" -H 'X-Lurq-Direct-Ai: 1' -H 'X-Lurq-Agent-Settings: 1')
status="$(curl -s -o "$work/spaces.json" -w '%{http_code}' "${headers[@]}" "$url")"
grep -q '"code":0' "$work/spaces.json" && [[ $status == 200 ]] ||
    { echo "GET /api/spaces answered HTTP $status: $(head -c 300 "$work/spaces.json")" >&2; exit 1; }

echo "devserver: $LURQ_DEVSERVER (public $public_port, control $control_port)"
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
summary=()

if want http; then
    echo
    echo "== GET /api/spaces: wrk, $connections connections, 4 threads, ${http_seconds} s (after 2 s warm-up)"
    timeout 10 wrk -t2 -c"$connections" -d2s "${headers[@]}" "$url" >/dev/null
    timeout 30 wrk -t4 -c"$connections" -d"${http_seconds}s" --latency "${headers[@]}" "$url" | tee "$work/wrk.out"
    if grep -q 'Non-2xx' "$work/wrk.out"; then
        echo "some answers were not HTTP 200: the figures above are not valid" >&2
        exit 1
    fi
    rps="$(awk '/^Requests\/sec/ {print $2}' "$work/wrk.out")"
    p99="$(awk '$1 == "99%" {print $2}' "$work/wrk.out")"
    summary+=("GET /api/spaces: $rps requests/s, p99 $p99")
fi

if want fanout; then
    echo
    echo "== realtime push fan-out: $sockets sockets of one user"
    timeout 30 node "$HERE/fanout.mjs" --public-port "$public_port" --control-port "$control_port" \
        --sockets "$sockets" --seconds "$fanout_seconds" --workers "$workers" --limit-seconds 28 | tee "$work/fanout.out"
    mapfile -t -O "${#summary[@]}" summary < <(grep -E '^(sequential|pipelined)' "$work/fanout.out" |
        sed -E 's/^([^:]*): [0-9]+ pushes in [0-9.]+ s, ([0-9]+ pushes\/s).*p99 ([0-9.]+ ms).*/fan-out \1: \2, p99 \3/')
fi

if want messaging; then
    echo
    echo "== messaging: send to $sockets member sockets, then paging $messages messages"
    timeout 60 node "$HERE/messaging.mjs" --public-port "$public_port" --control-port "$control_port" \
        --sockets "$sockets" --seconds "$fanout_seconds" --messages "$messages" --workers "$workers" \
        --limit-seconds 58 | tee "$work/messaging.out"
    mapfile -t -O "${#summary[@]}" summary < <(grep -E '^(send|paging)' "$work/messaging.out")
fi

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
