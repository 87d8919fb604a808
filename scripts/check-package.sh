#!/usr/bin/env bash
# Builds the Debian package of a build tree (cpack -G DEB), unpacks it into a scratch root and
# checks what a user gets: its file list, its dependencies, the program starting from there,
# and the desktop entry and metainfo as the desktop reads them.
# Usage: check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
fail() { echo "package check: $*" >&2; exit 1; }

rm -f "$build"/prisolt_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/prisolt_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no package"
deb=${debs[0]}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

app=org.tervane.Prisolt
expected=(
    usr/bin/prisolt
    usr/share/applications/$app.desktop
    usr/share/metainfo/$app.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$app.svg
    usr/share/man/man1/prisolt.1.gz
    usr/share/doc/prisolt/copyright
    usr/share/doc/prisolt/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=(usr/share/icons/hicolor/${size}x${size}/apps/$app.png)
done
expected+=(
    usr/bin/prisolt-cli
    usr/share/man/man1/prisolt-cli.1.gz
    usr/share/bash-completion/completions/prisolt-cli
    usr/share/zsh/vendor-completions/_prisolt-cli
    usr/share/fish/vendor_completions.d/prisolt-cli.fish
    usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/prisolt/prisolt-tiff.so
    usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/prisolt/prisolt-heif.so
    usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/prisolt/prisolt-jxl.so
)
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$actual" = "$wanted" ] || fail "file list differs:
$(diff <(echo "$wanted") <(echo "$actual") || true)"

for size in 16 48 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/$app.png"
    file "$png" | grep -q "PNG image data, $size x $size" || fail "icon $png: $(file -b "$png")"
done

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libqt6core6 liblcms2-2 libstdc++6 qt6-qpa-plugins \
    libjpeg62-turbo libpng16-16 libtiff6 libwebp7 libwebpdemux2 libheif1 libjxl0.7; do
    grep -qw "$needed" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = prisolt ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

"$root/usr/bin/prisolt" --version | grep -q '^prisolt ' || fail "the unpacked program does not start"
"$root/usr/bin/prisolt-cli" --version | grep -q '^prisolt-cli ' || fail "the unpacked prisolt-cli does not start"
# The format modules are found beside the unpacked program: each format's library reads (and
# refuses) the start of an image of its format, which says the module was loaded.
bash "$(dirname "$0")/check-format-modules.sh" "$root/usr/bin/prisolt-cli" TIFF HEIF JXL
desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" >/dev/null
# Debian's own judge of a package: no error and no warning (licence, changelog, manual pages,
# hardening, description).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" || fail "lintian: see above"
echo "package check: $(basename "$deb") ok ($(wc -l <<<"$actual") files)"
