# Shared by scripts/run and scripts/test: install what is missing, then build web app, shell and devserver.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${LURQ_BUILD_DIR:-$ROOT/build}"
export ROOT BUILD_DIR

APT_PACKAGES=(
    build-essential cmake ninja-build pkg-config git curl ca-certificates
    libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libx11-dev
    libboost-dev libcurl4-openssl-dev libssl-dev libbrotli-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
    libsqlite3-dev libgtest-dev libgmock-dev googletest libbenchmark-dev
    clang libclang-rt-14-dev
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
    xvfb xauth x11-utils xdotool dbus dbus-x11 at-spi2-core gnome-keyring webkit2gtk-driver imagemagick
    openbox trayer
    python3 python3-dbus python3-gi python3-pil
    nodejs npm openssl tzdata
    wrk
)

log() { printf '\033[1m==> %s\033[0m\n' "$*" >&2; }

install_system_packages() {
    local missing=()
    for pkg in "${APT_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    # A newer Node.js may already be on the machine; only install Debian's when there is none.
    if command -v node >/dev/null && command -v npm >/dev/null; then
        local filtered=()
        for pkg in "${missing[@]}"; do [[ $pkg == nodejs || $pkg == npm ]] || filtered+=("$pkg"); done
        missing=("${filtered[@]}")
    fi
    if ((${#missing[@]})); then
        log "installing: ${missing[*]}"
        local sudo=""
        [[ $(id -u) -eq 0 ]] || sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    fi
}

install_node_packages() {
    cd "$ROOT"
    if [[ ! -d node_modules ]] || [[ package-lock.json -nt node_modules/.package-lock.json ]]; then
        log "npm ci"
        npm ci --no-audit --no-fund --loglevel=error
    fi
}

install_all() {
    install_system_packages
    install_node_packages
}

# The generated art is committed; the build refuses it above its size budget (the generator's BUDGET_BYTES).
ART_BUDGET_BYTES=4000000
check_art_budget() {
    local total
    total=$({ find "$ROOT/app/src/assets/art" "$ROOT/devserver/fixtures/art" -type f \( -name '*.png' -o -name '*.webp' \) \
        -printf '%s\n' 2>/dev/null || true; } | awk '{ s += $1 } END { print s + 0 }')
    if ((total > ART_BUDGET_BYTES)); then
        echo "the art takes $total bytes, over the budget of $ART_BUDGET_BYTES" >&2
        return 1
    fi
}

# A build for local use (scripts/run, tests, benchmarks): the loopback stand-in is allowed as the backend.
build_web() {
    log "building the web app"
    cd "$ROOT"
    check_art_budget
    VITE_LURQ_LOCAL_BUILD=1 npm run --silent build
}

# $1: extra cmake arguments for the shell (for example -DLURQ_TEST_BUILD=ON)
build_native() {
    local shell_args=("$@")
    log "building the shell"
    cmake -S "$ROOT/shell" -B "$BUILD_DIR/shell" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${shell_args[@]}" >/dev/null
    cmake --build "$BUILD_DIR/shell" --parallel
    if [[ -f "$ROOT/devserver/CMakeLists.txt" ]]; then
        log "building the devserver"
        cmake -S "$ROOT/devserver" -B "$BUILD_DIR/devserver" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
        cmake --build "$BUILD_DIR/devserver" --parallel
    fi
}

# The desktop entry that notification services look up by the application identifier (the hint our notifications
# carry); installed for the user running the shell.
install_desktop_entry() {
    local apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
    mkdir -p "$apps"
    cat >"$apps/com.mareltrove.overseas.lurq.desktop.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Lurq
Comment=Islands, chat and your octopus companion
Exec="$BUILD_DIR/shell/lurq"
Icon=$ROOT/shell/icons/128x128.png
Terminal=false
Categories=Network;InstantMessaging;
StartupWMClass=lurq
X-GNOME-UsesNotifications=true
EOF
}

# Processes this script started; stopped on exit.
STARTED_PIDS=()
stop_started() {
    local pid
    for pid in "${STARTED_PIDS[@]:-}"; do
        [[ -n $pid ]] && kill "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED_PIDS[@]:-}"; do
        [[ -n $pid ]] && wait "$pid" 2>/dev/null || true
    done
}

# Starts Xvfb on a free display unless one is set; exports DISPLAY.
start_xvfb() {
    if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
        return
    fi
    local n
    for n in $(seq 90 120); do
        [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] && continue
        Xvfb ":$n" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
        STARTED_PIDS+=($!)
        export DISPLAY=":$n"
        for _ in $(seq 50); do
            xdpyinfo >/dev/null 2>&1 && return
            sleep 0.1
        done
    done
    echo "could not start Xvfb" >&2
    return 1
}
