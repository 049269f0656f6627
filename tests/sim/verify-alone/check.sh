#!/bin/sh
# The verifier links no window, text, display or sound library (a server
# runs it), and verifies a run so linked: check.sh PROGRAM RUN LINE
set -eu
program=$1 run=$2 line=$3
if ldd "$program" | grep -Ei 'libQt|libicu|libX11|libxcb|libwayland|libGL|libSDL|libasound|libpulse'; then
    echo "the verifier links the libraries above" >&2
    exit 1
fi
got=$("$program" < "$run")
[ "$got" = "$line" ] || { echo "got: $got" >&2; echo "expected: $line" >&2; exit 1; }
