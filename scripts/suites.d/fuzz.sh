#!/usr/bin/env bash
# Builds the bridge fuzzer with clang in its own build directory and runs it for a bounded time; any crash fails.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

FUZZ_DIR="$BUILD_DIR/fuzz"
FUZZ_SECONDS="${LURQ_FUZZ_SECONDS:-60}"
cmake -S "$ROOT/shell" -B "$FUZZ_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DLURQ_FUZZ=ON -DLURQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$FUZZ_DIR" --target lurq_bridge_fuzz
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$ROOT"/shell/fuzz/corpus/bridge/* "$work/"
"$FUZZ_DIR/lurq_bridge_fuzz" -max_total_time="$FUZZ_SECONDS" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$work/" "$work"
