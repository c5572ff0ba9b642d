#!/usr/bin/env bash
# Builds the Debian package and checks it as a Debian reviewer would: one
# command on the PATH and the program with its two modules in libexec,
# the manual pages (English in man1, Japanese in ja/man1, each with its
# files and see-also), the
# copyright file and the changelog, each dependency named once, file dates
# that make a second build byte for byte the same, and lintian --pedantic
# with no error and no warning. What lintian still
# notes is printed; the README says why each note stays. Takes a few
# minutes: it is not part of scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v lintian >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends lintian
fi

deb=$(scripts/package.sh | tail -n 1)
failed=0
fail() {
  echo "package-check: $*" >&2
  failed=1
}

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/bplg ./usr/libexec/bplg/BPLG ./usr/libexec/bplg/bplg-monitor.so ./usr/libexec/bplg/bplg-trend.so ./usr/share/man/man1/bplg.1.gz ./usr/share/man/ja/man1/bplg.1.gz \
  ./usr/share/doc/bplg/copyright ./usr/share/doc/bplg/changelog.Debian.gz ./usr/share/bplg/bppr.fr3 \
  ./usr/share/applications/jp.bplg.BPLG.desktop ./usr/share/icons/hicolor/scalable/apps/jp.bplg.BPLG.svg \
  ./usr/share/metainfo/jp.bplg.BPLG.metainfo.xml ./usr/share/lintian/overrides/bplg; do
  grep -qxF "$file" <<<"$files" || fail "$file is missing"
done
commands=$(grep -c '^\./usr/bin/.' <<<"$files" || true)
[ "$commands" -eq 1 ] || fail "$commands commands on the PATH, not one"

for page in ./usr/share/man/man1/bplg.1.gz ./usr/share/man/ja/man1/bplg.1.gz; do
  text=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "$page" | zcat)
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES '"SEE ALSO"'; do
    grep -qxF ".SH $section" <<<"$text" || fail "$page has no $section section"
  done
  for file in SQDB.DB backup/ 血圧/CSV/血圧.CSV SQDB.DB.lock BPLG.ini; do
    grep -qxF ".I $file" <<<"$text" || fail "$page does not name $file"
  done
done
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/ja/man1/bplg.1.gz | zcat | grep -q 'オプション' ||
  fail "the Japanese manual page is not Japanese"
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/bplg.1.gz | zcat | grep -q 'blood' ||
  fail "the English manual page is not English"

# The files are dated at the last commit, whenever the package was built.
epoch=$(git log -1 --format=%ct)
late=$(dpkg-deb -c "$deb" | awk -v epoch="$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')" '$4 " " $5 > epoch' | head -n 3)
[ -z "$late" ] || fail "files dated after the last commit: $late"
cp "$deb" build-package/first.deb
second=$(scripts/package.sh | tail -n 1)
cmp -s build-package/first.deb "$second" || fail "a second build of the package differs from the first"
rm -f build-package/first.deb

twice=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/(.*//; s/[[:space:]]//g' | sort | uniq -d)
[ -z "$twice" ] || fail "named twice in Depends: $twice"

report=build-package/lintian.txt
lintian --pedantic --info --show-overrides --fail-on none "$deb" >"$report" 2>&1
if grep -E '^[EW]: ' "$report" >&2; then
  fail "lintian reports errors or warnings (above)"
fi
echo "lintian notes left and overridden (see the README):"
grep -E '^[IPXO]: ' "$report" | sed 's/^/  /' || echo "  none"

[ "$failed" -eq 0 ] && echo "package-check: $deb passes"
exit "$failed"
