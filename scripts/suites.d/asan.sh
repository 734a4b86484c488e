#!/usr/bin/env bash
# The framework suite built with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its own
# (only that suite and what it links: no toolkit code), run in full; any report fails it.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

ASAN_DIR="$BUILD_DIR/asan"
cmake -S "$ROOT/shell" -B "$ASAN_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DLURQ_TEST_BUILD=ON \
    -DLURQ_BUILD_TESTS=ON -DLURQ_SANITIZE=ON >/dev/null
cmake --build "$ASAN_DIR" --parallel --target lurq_framework_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$ASAN_DIR/lurq_framework_tests" --gtest_brief=1
