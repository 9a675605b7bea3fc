# Shared by the scripts: the Debian packages the build, the tests and the run need,
# installed only when missing, and the build folders.

QUILLO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QUILLO_BUILD_DIR="$QUILLO_ROOT/build"
QUILLO_TEST_BUILD_DIR="$QUILLO_ROOT/build-test"
QUILLO_TSAN_BUILD_DIR="$QUILLO_ROOT/build-tsan"

QUILLO_PACKAGES=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source
    libsqlite3-dev libeigen3-dev zlib1g-dev libicu-dev
    libfluidsynth-dev libjack-jackd2-dev fluid-soundfont-gm timgm6mb-soundfont
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
    fonts-dejavu-core xvfb xauth
)

quillo_install_packages() {
    local missing=()
    local pkg
    for pkg in "${QUILLO_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The pinned npm packages the tests drive the tool program with (package-lock.json).
quillo_install_node_packages() {
    local folder="$QUILLO_ROOT/tests/mcp/sdk-client"
    if [ ! -d "$folder/node_modules" ] || [ "$folder/package-lock.json" -nt "$folder/node_modules" ]; then
        (cd "$folder" && npm ci --no-audit --no-fund)
    fi
}

quillo_jobs() {
    nproc 2>/dev/null || echo 4
}

# quillo_build <folder> <cmake options...>: configures once, then builds incrementally.
quillo_build() {
    quillo_build_target "$1" all "${@:2}"
}

# quillo_build_target <folder> <target> <cmake options...>: the same for one target.
quillo_build_target() {
    local dir="$1" target="$2"
    shift 2
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S "$QUILLO_ROOT" -B "$dir" -G Ninja "$@"
    fi
    cmake --build "$dir" --parallel "$(quillo_jobs)" --target "$target"
}
