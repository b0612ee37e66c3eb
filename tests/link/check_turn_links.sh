#!/bin/sh
# The turn processor links the runtime only: no libtelnet, and nothing of the
# caller's side (the door's library and the line library with the key decoder
# and the serial driver).
#   check_turn_links.sh VANTURN LINK_TXT CALLER_ARCHIVE...
# LINK_TXT is the link command CMake wrote (skipped when the generator writes
# none). Fails with what it found.
set -u
program=$1
link_txt=$2
shift 2
fail=0

if [ -f "$link_txt" ]; then
  if grep -E 'telnet|libvline|libvdoor' "$link_txt"; then
    echo "FAIL: the link line of $program names the caller's side"
    fail=1
  fi
fi

# Any telnet_ symbol, defined (static) or wanted from a shared library.
if nm "$program" | grep -E '[ _]telnet_[a-z]'; then
  echo "FAIL: $program holds or wants libtelnet's functions"
  fail=1
fi

# Functions defined by the caller's libraries (strong text symbols only:
# inline and template code is weak and may be shared with the runtime).
caller=$(mktemp)
found=$(mktemp)
trap 'rm -f "$caller" "$found"' EXIT
nm --defined-only "$@" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u >"$caller"
if [ ! -s "$caller" ]; then
  echo "FAIL: no functions read from $*"
  fail=1
fi
nm "$program" | awk '{ print $NF }' | sort -u | comm -12 "$caller" - >"$found"
if [ -s "$found" ]; then
  echo "FAIL: $program holds or wants functions of the caller's side:"
  head -20 "$found"
  fail=1
fi

# A dynamic build: no shared libtelnet either.
if ldd "$program" >/dev/null 2>&1 && ldd "$program" | grep -i telnet; then
  echo "FAIL: $program loads libtelnet"
  fail=1
fi

[ $fail -eq 0 ] && echo "$program: runtime only"
exit $fail
