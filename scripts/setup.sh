#!/usr/bin/env bash
# Installs what the build, the tests and the run need (only what is missing), then
# configures and builds the plug-ins and the tool program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

quillo_install_packages
quillo_install_neural_runtime "$QUILLO_BUILD_DIR"
quillo_build "$QUILLO_BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQUILLO_TESTS=OFF
