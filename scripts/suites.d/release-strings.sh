#!/usr/bin/env bash
# A release configuration carries no test-build override: the library that holds them is compiled for release in a
# folder of its own (its objects only, seconds) and `strings` must find no LURQ_TEST_ text in them. The same objects
# of the test build must name the variables, or the check would prove nothing.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

RELEASE_DIR="$BUILD_DIR/release-strings"
cmake -S "$ROOT/shell" -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLURQ_TEST_BUILD=OFF \
    -DLURQ_BUILD_TESTS=OFF >/dev/null
cmake --build "$RELEASE_DIR" --target lurq_overrides

mapfile -t release_objects < <(find "$RELEASE_DIR/CMakeFiles/lurq_overrides.dir" -name '*.o')
mapfile -t test_objects < <(find "$BUILD_DIR/shell/CMakeFiles/lurq_overrides.dir" -name '*.o')
if ((${#release_objects[@]} == 0 || ${#test_objects[@]} == 0)); then
    echo "release strings: no objects of lurq_overrides found" >&2
    exit 1
fi
# (grep -q would close the pipe early, and pipefail would read that as a failure.)
if [[ "$(strings -a "${test_objects[@]}" | grep -c LURQ_TEST_)" == 0 ]]; then
    echo "release strings: the test build's overrides name no LURQ_TEST_ variable; the check cannot see them" >&2
    exit 1
fi
found="$(strings -a "${release_objects[@]}" | grep LURQ_TEST_ || true)"
if [[ -n $found ]]; then
    echo "release strings: a release build still carries test-build overrides:" >&2
    echo "$found" >&2
    exit 1
fi
echo "release strings: no LURQ_TEST_ text in ${#release_objects[@]} release object(s)"
