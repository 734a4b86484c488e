#!/usr/bin/env bash
# Redraws the product's art and fails on any byte difference from the committed pictures or over the size
# budget; leaves the contact sheets in the e2e artifacts.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

"$ROOT/scripts/art" check --sheet "$ROOT/e2e/artifacts"
