# Shared by the scripts: the Debian packages the build, the tests and the run need,
# installed only when missing, and the build folders.

QUILLO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
QUILLO_BUILD_DIR="$QUILLO_ROOT/build"
QUILLO_TEST_BUILD_DIR="$QUILLO_ROOT/build-test"
QUILLO_TSAN_BUILD_DIR="$QUILLO_ROOT/build-tsan"
QUILLO_CLANG_BUILD_DIR="$QUILLO_ROOT/build-clang"

QUILLO_PACKAGES=(
    g++ cmake make ninja-build pkg-config lld
    libgtest-dev libgmock-dev libbenchmark-dev
    juce-modules-source
    libsqlite3-dev libeigen3-dev zlib1g-dev libicu-dev
    libfluidsynth-dev libjack-jackd2-dev fluid-soundfont-gm timgm6mb-soundfont
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libfreetype-dev libfontconfig1-dev libcurl4-gnutls-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
    fonts-dejavu-core fonts-noto-cjk xvfb xauth
    python3-onnx
    chromium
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

# quillo_npm_ci <folder with package.json and its lockfile> <install folder> [npm ci options]:
# installs exactly what the lockfile pins, again only when the lockfile changed.
quillo_npm_ci() {
    local pins="$1" dir="$2"
    shift 2
    local stamp="$dir/node_modules/.quillo-installed-lock"
    if cmp -s "$pins/package-lock.json" "$stamp"; then
        return 0
    fi
    echo "Installing the npm packages pinned in $pins into $dir"
    mkdir -p "$dir"
    if [ "$pins" != "$dir" ]; then
        cp "$pins/package.json" "$pins/package-lock.json" "$dir/"
    fi
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error "$@")
    cp "$pins/package-lock.json" "$stamp"
}

# quillo_install_neural_runtime <build folder>: ONNX Runtime 1.17.3, pinned by
# scripts/onnxruntime/package.json and its lockfile, installed into the build folder's
# "onnxruntime". Only the shared library of onnxruntime-node is used: the build copies
# it beside our binaries. Its install script is skipped: it fetches GPU providers we
# never load.
quillo_install_neural_runtime() {
    local dir="$1/onnxruntime"
    local library="$dir/node_modules/onnxruntime-node/bin/napi-v3/linux/x64/libonnxruntime.so.1.17.3"
    [ -f "$library" ] || rm -f "$dir/node_modules/.quillo-installed-lock"
    quillo_npm_ci "$QUILLO_ROOT/scripts/onnxruntime" "$dir" --ignore-scripts
    if [ ! -f "$library" ]; then
        echo "npm ci did not provide $library" >&2
        return 1
    fi
}

# The pinned npm packages the tests drive the tool program with.
quillo_install_node_packages() {
    quillo_npm_ci "$QUILLO_ROOT/tests/mcp" "$QUILLO_ROOT/tests/mcp"
    quillo_npm_ci "$QUILLO_ROOT/tests/ui/report/browser" "$QUILLO_ROOT/tests/ui/report/browser"
}

quillo_jobs() {
    echo "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 4)}"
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
