#!/usr/bin/env bash
# Measures what the fuzz targets reach: builds them with clang's source-based coverage (no
# sanitizers), replays each target's kept corpus and seeds once, and prints, per target and
# source folder, the share of code regions and branches run. With --update the table replaces
# the one between the coverage markers of fuzz/README.md.
# Usage: fuzz/coverage.sh WORK_DIR [--update]
#   WORK_DIR  a fuzz/run-all.sh work folder (its corpus/ and seeds/); the build goes to
#             WORK_DIR/coverage-build
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work=$(cd "${1:?work folder of fuzz/run-all.sh}" && pwd)
update=${2:-}
build=$work/coverage-build
profiles=$work/coverage-profiles
flags="-fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer-no-link"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DPRISOLT_BUILD_FUZZ=ON \
    -DPRISOLT_BUILD_TESTS=OFF -DPRISOLT_BUILD_UI=OFF \
    -DPRISOLT_FUZZ_ENGINE="-fsanitize=fuzzer -fprofile-instr-generate" >/dev/null
cmake --build "$build" --target fuzzers >/dev/null

# The code each target is meant to reach: folders, or the files of one importer.
scopes_of() {
    case "$1" in
        profile_tags | tag_type) echo "model reports viewers lut app" ;;
        profile_round_trip) echo "model/profile.cpp model/profile_write.cpp" ;;
        image_profiles) echo "images" ;;
        header_edit) echo "app/header_edit.cpp" ;;
        curve_text) echo "model/curve_text_file.cpp model/curve.cpp model/text_line_reader.cpp" ;;
        lut_folder) echo "model/lut_folder.cpp model/lut_type.cpp" ;;
        mlut_folder) echo "model/mlut_folder.cpp model/mlut_type.cpp" ;;
        *) echo "model" ;;
    esac
}

rm -rf "$profiles"
mkdir -p "$profiles"
table="| target | code | regions | branches |
|---|---|---|---|"
for path in "$build"/fuzz/fuzz_*; do
    target=$(basename "$path")
    name=${target#fuzz_}
    case "$name" in seed_exporter | image_seeds) continue ;; esac
    inputs=()
    for dir in "$work/corpus/$name" "$work/seeds/$name"; do [ -d "$dir" ] && inputs+=("$dir"); done
    [ ${#inputs[@]} -gt 0 ] || continue
    LLVM_PROFILE_FILE="$profiles/$name-%p.profraw" "$path" -runs=0 -timeout=60 \
        "${inputs[@]}" >/dev/null 2>&1 || true
    llvm-profdata merge -sparse "$profiles/$name"-*.profraw -o "$profiles/$name.profdata"
    for scope in $(scopes_of "$name"); do
        sources=()
        for item in $scope; do sources+=("$root/$item"); done
        summary=$(llvm-cov report "$path" -instr-profile="$profiles/$name.profdata" \
            "${sources[@]}" 2>/dev/null | tail -1)
        # TOTAL, then count, missed and share of regions, functions, lines and branches.
        regions=$(awk '{print $4}' <<<"$summary")
        branches=$(awk '{print $13}' <<<"$summary")
        [ -d "$root/$scope" ] && scope=$scope/
        table+="
| $name | $scope | ${regions:-?} | ${branches:-?} |"
    done
done
echo "$table"

if [ "$update" = --update ]; then
    readme="$here/README.md"
    python3 - "$readme" "$table" <<'PY'
import sys
path, table = sys.argv[1], sys.argv[2]
text = open(path).read()
begin, end = "<!-- coverage -->", "<!-- /coverage -->"
head, rest = text.split(begin, 1)
_, tail = rest.split(end, 1)
open(path, "w").write(head + begin + "\n" + table + "\n" + end + tail)
PY
fi
