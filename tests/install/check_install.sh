#!/bin/sh
# Installs the build into a scratch DESTDIR with `make install DESTDIR=...`
# (the Makefile's target, over the build directory given) and checks the tree: the programs (they answer --version), the guides,
# the examples, the licence and one man page for every docs/man/*.1, each
# rendered by man. The programs are position independent executables. The
# prefix is not the default one: the installed man pages and examples must
# name it, never /usr/local.
# The programs and the man pages must all name VANTO_VERSION, the project's.
# usage: VANTO_VERSION=V check_install.sh BUILD_DIR SOURCE_DIR [EXTRA_PROGRAM...]
set -eu
build=$1
source=$2
shift 2
version=${VANTO_VERSION:?the project version}
prefix=/opt/vantorum
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

make -s -C "$source" install BUILD="$build" DESTDIR="$dest" PREFIX="$prefix" >"$dest.log" 2>&1 ||
  { cat "$dest.log" >&2; rm -f "$dest.log"; fail "make install failed"; }
rm -f "$dest.log"

root=$dest$prefix
doc=share/doc/vantorum
# The tree the release must hold, in sorted order.
{
  for p in vanto vanturn "$@"; do echo "bin/$p"; done
  for f in SYSOP.DOC ONLINE.DOC README.md LICENSE sysop.md architecture.md; do echo "$doc/$f"; done
  for f in "$source"/examples/*; do echo "$doc/examples/$(basename "$f")"; done
  for f in "$source"/docs/man/*.1; do echo "share/man/man1/$(basename "$f")"; done
  echo share/vantorum/ONLINE.DOC
} | LC_ALL=C sort >"$dest/want"
(cd "$root" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$dest/have"
diff -u "$dest/want" "$dest/have" >&2 || fail "the installed tree differs (- wanted, + installed)"

for p in vanto vanturn "$@"; do
  [ -x "$root/bin/$p" ] || fail "bin/$p is not executable"
  out=$("$root/bin/$p" --version) || fail "$p --version failed"
  case $out in "$p (Vantorum) $version") ;; *) fail "$p --version printed '$out', not version $version" ;; esac
  readelf -h "$root/bin/$p" | grep -q 'Type: *DYN' || fail "bin/$p is not position independent (readelf -h)"
done
cmp -s "$source/LICENSE" "$root/$doc/LICENSE" || fail "the installed LICENSE is not the tree's"
cmp -s "$build/SYSOP.DOC" "$root/$doc/SYSOP.DOC" || fail "the installed SYSOP.DOC is not the built one"
cmp -s "$source/docs/ONLINE.DOC" "$root/share/vantorum/ONLINE.DOC" || fail "share/vantorum/ONLINE.DOC is not the guide"
if grep -rl /usr/local "$root/share/man" "$root/$doc/examples"; then fail "installed files above name /usr/local, not $prefix"; fi
grep -q "$prefix/bin/vanturn" "$root/$doc/examples/vanturn.cron" || fail "the installed crontab line does not name $prefix/bin/vanturn"

for page in "$root"/share/man/man1/*.1; do
  name=$(basename "$page" .1)
  text=$(MANWIDTH=80 MAN_KEEP_FORMATTING= man --warnings -l "$page" 2>"$dest/warn" | col -b) || fail "man -l $name.1 failed"
  [ -s "$dest/warn" ] && { cat "$dest/warn" >&2; fail "man warns about $name.1"; }
  echo "$text" | grep -q "^NAME" || fail "$name.1 renders no NAME section"
  echo "$text" | grep -q "^ *$name " || fail "$name.1 does not name $name"
  echo "$text" | grep -q "^SYNOPSIS" || fail "$name.1 renders no SYNOPSIS"
  head -n 1 "$page" | grep -qF "\"Vantorum $version\"" || fail "$name.1 does not name version $version in its .TH line"
done
echo "check_install: $(wc -l <"$dest/have") files installed under $prefix"
