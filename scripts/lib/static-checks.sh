#!/usr/bin/env bash
# Type checks, lint and format checks, run side by side; prints the output of each check that fails.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
cd "$ROOT"

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

declare -A checks=(
    ["tsc schemas"]="npx tsc -p packages/schemas --noEmit"
    ["tsc core"]="npx tsc -p packages/core --noEmit"
    ["tsc app"]="npx tsc -p app --noEmit"
    ["tsc e2e"]="npx tsc -p e2e --noEmit"
    ["tsc lint tooling"]="npx tsc -p scripts/lint --noEmit"
    ["eslint"]="npx eslint --max-warnings 0 ."
    ["prettier"]="npx prettier --check --log-level warn '**/*.{ts,tsx,js,mjs,cjs,css,json}'"
    ["clang-format"]="git ls-files -z shell devserver | grep -zE '\.(cpp|hpp|h|cc|c)$' | xargs -0 clang-format --dry-run -Werror"
)

declare -A pids=()
for name in "${!checks[@]}"; do
    bash -c "${checks[$name]}" >"$out/${name// /_}.log" 2>&1 &
    pids[$name]=$!
done

failed=()
for name in "${!pids[@]}"; do
    if ! wait "${pids[$name]}"; then
        failed+=("$name")
        log "check failed: $name"
        cat "$out/${name// /_}.log" >&2
    fi
done

if ((${#failed[@]})); then
    log "FAILED checks: ${failed[*]}"
    exit 1
fi
log "type, lint and format checks passed"
