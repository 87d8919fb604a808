#!/bin/bash -eu
# The repository's own continuous fuzzing builds exactly as the service does.
exec "$SRC/prisolt/fuzz/oss-fuzz/build.sh"
