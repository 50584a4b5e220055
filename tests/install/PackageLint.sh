#!/bin/bash
# The Debian package made from the build passes lintian with no error and no warning.
# Skipped (77) where lintian or dpkg-shlibdeps is missing.
# Usage: PackageLint.sh BUILD-DIR
set -u
build=$1
for tool in lintian dpkg-shlibdeps cpack; do
    command -v "$tool" > /dev/null || { echo "no $tool: skipped"; exit 77; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" > "$out/cpack.log" 2>&1) || {
    cat "$out/cpack.log"
    echo "cpack made no package"
    exit 1
}
package=("$out"/nivor_*.deb)
[ -f "${package[0]}" ] || { echo "cpack made no nivor package"; exit 1; }
# Root runs lintian as its own build daemons do; the package is the same either way.
report=$(lintian --allow-root --fail-on error,warning --tag-display-limit 0 "${package[0]}" 2>&1)
status=$?
echo "$report"
[ $status -eq 0 ] || { echo "lintian: the package has errors or warnings"; exit 1; }
echo "lintian: clean"
