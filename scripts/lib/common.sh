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
    python3-onnx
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

# quillo_install_neural_runtime <build folder>: ONNX Runtime 1.17.3, pinned by
# scripts/onnxruntime/package.json and its lockfile, installed with npm ci into the
# build folder's "onnxruntime" (again whenever the lockfile changed). Only the shared
# library of onnxruntime-node is used: the build copies it beside our binaries. Its
# install script is skipped: it fetches GPU providers we never load.
quillo_install_neural_runtime() {
    local pins="$QUILLO_ROOT/scripts/onnxruntime"
    local dir="$1/onnxruntime"
    local library="$dir/node_modules/onnxruntime-node/bin/napi-v3/linux/x64/libonnxruntime.so.1.17.3"
    if [ -f "$library" ] && cmp -s "$pins/package-lock.json" "$dir/package-lock.json"; then
        return 0
    fi
    echo "Installing the neural runtime into $dir"
    mkdir -p "$dir"
    cp "$pins/package.json" "$pins/package-lock.json" "$dir/"
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
    if [ ! -f "$library" ]; then
        echo "npm ci did not provide $library" >&2
        return 1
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
