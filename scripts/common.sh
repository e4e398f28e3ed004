# Shared by demo.sh and test.sh: package installation, build and a private X
# server. Source it; do not run it.

OV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages the build, the demo and the tests need.
OV_PACKAGES=(
    cmake g++ ninja-build pkg-config
    libfltk1.3-dev fluid libglew-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
    libpng-dev libjpeg-dev zlib1g-dev libx11-dev libxtst-dev
    libgtest-dev libbenchmark-dev locales
    xvfb xauth x11-utils xdotool imagemagick
)

ov_log() { printf '==> %s\n' "$*"; }

# Installs the packages that are not installed yet (nothing when all are).
ov_install_packages() {
    local missing=() p
    for p in "${OV_PACKAGES[@]}"; do
        if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    ov_log "installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

# ov_build <build dir> <build type> [cmake options...] -- configures and builds
# (only the targets named in OV_BUILD_TARGETS when it is set).
ov_build() {
    local dir="$1" type="$2"
    shift 2
    local gen=()
    # The generator is chosen once, when the build dir is made.
    if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        gen=(-G Ninja)
    fi
    cmake -S "$OV_ROOT" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "$@"
    # shellcheck disable=SC2086  # a blank-separated list of targets
    cmake --build "$dir" -j "$(ov_jobs)" ${OV_BUILD_TARGETS:+--target $OV_BUILD_TARGETS}
}

ov_jobs() {
    local n
    n="$(nproc 2>/dev/null || echo 2)"
    [ "$n" -gt 2 ] && n=2
    echo "$n"
}

# Starts Xvfb on a free display and exports DISPLAY; OV_XVFB_PID names it.
ov_start_xvfb() {
    local n
    for n in $(seq 99 160); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            break
        fi
    done
    Xvfb ":$n" -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset \
        >"${OV_XVFB_LOG:-/dev/null}" 2>&1 &
    OV_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
        if xdpyinfo >/dev/null 2>&1; then
            ov_log "Xvfb running on $DISPLAY"
            return 0
        fi
        if ! kill -0 "$OV_XVFB_PID" 2>/dev/null; then break; fi
        sleep 0.1
    done
    echo "error: Xvfb did not start on $DISPLAY" >&2
    return 1
}

ov_stop_xvfb() {
    if [ -n "${OV_XVFB_PID:-}" ]; then
        kill "$OV_XVFB_PID" 2>/dev/null || true
        wait "$OV_XVFB_PID" 2>/dev/null || true
        OV_XVFB_PID=
    fi
}
