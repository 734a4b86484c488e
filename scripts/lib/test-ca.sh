#!/usr/bin/env bash
# Makes a throwaway certificate authority and a server certificate for localhost and 127.0.0.1, for the
# stand-in identity provider's HTTPS port. Test use only: nothing here is ever trusted outside a test run.
#
#   bash scripts/lib/test-ca.sh DIR        # writes DIR/ca.pem, DIR/server.pem, DIR/server.key (others: work files)
#   source scripts/lib/test-ca.sh; make_test_ca DIR
# An existing, still valid set in DIR is kept, so suites can share one directory.

# A subshell body: a failing step stops it even when the caller sourced this file without -e.
make_test_ca() (
    set -euo pipefail
    local dir="${1:?usage: make_test_ca DIR}"
    mkdir -p "$dir"
    chmod 700 "$dir"
    if [[ -s $dir/ca.pem && -s $dir/server.pem && -s $dir/server.key ]] &&
        openssl verify -CAfile "$dir/ca.pem" "$dir/server.pem" >/dev/null 2>&1 &&
        openssl x509 -in "$dir/server.pem" -noout -checkend 86400 >/dev/null 2>&1; then
        return 0
    fi
    local work
    work="$(mktemp -d "$dir/.work.XXXXXX")"
    openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 30 -subj "/CN=Lurq test CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
        -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
    openssl req -newkey rsa:2048 -nodes -sha256 -subj "/CN=localhost" \
        -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
    printf '%s\n' "basicConstraints=CA:FALSE" "keyUsage=critical,digitalSignature,keyEncipherment" \
        "extendedKeyUsage=serverAuth" "subjectAltName=DNS:localhost,IP:127.0.0.1" >"$work/server.ext"
    openssl x509 -req -sha256 -days 30 -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
        -CAcreateserial -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
    chmod 600 "$work/ca.key" "$work/server.key"
    # Move the finished files in last, so a reader never sees a half-made set.
    mv -f "$work/ca.key" "$dir/ca.key"
    mv -f "$work/server.key" "$dir/server.key"
    mv -f "$work/server.pem" "$dir/server.pem"
    mv -f "$work/ca.pem" "$dir/ca.pem"
    rm -rf "$work"
)

if [[ ${BASH_SOURCE[0]} == "$0" ]]; then
    set -euo pipefail
    make_test_ca "$@"
fi
