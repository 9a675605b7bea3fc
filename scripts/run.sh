#!/usr/bin/env bash
# Sets up, then starts the Doruvu as a stand-alone program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

"$QUILLO_ROOT/scripts/setup.sh"
exec "$QUILLO_BUILD_DIR/QuilloDoruvu_artefacts/Release/Standalone/Quillo Doruvu" "$@"
