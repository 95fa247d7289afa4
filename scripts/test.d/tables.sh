#!/usr/bin/env bash
# The shipped table data must be exactly what the generator writes from the transcribed rows.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 tools/tablegen/gen.py --check
