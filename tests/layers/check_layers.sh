#!/bin/sh
# The layers' include direction: each folder of src/ may include only the
# folders listed for it (and the standard library); the game's rules include
# nothing that writes to a terminal or reads a key. Prints every include that
# breaks the rule and fails when there is one.
#   check_layers.sh SOURCE_DIR
set -u
cd "$1/src" || exit 2
# folder: the folders its files may include from
allowed() {
  case "$1" in
    platform) echo "platform" ;;
    platform/line) echo "platform platform/line" ;;
    runtime) echo "platform runtime" ;;
    door) echo "platform platform/line runtime door" ;;
    data) echo "platform runtime data" ;;
    rules) echo "platform runtime data rules" ;;
    menus) echo "platform platform/line runtime door data rules menus" ;;
    lobby) echo "platform platform/line runtime door data rules rivals menus lobby" ;;
    rivals) echo "platform runtime data rules rivals" ;;
    turn) echo "platform runtime data rivals turn" ;;
    tool) echo "platform runtime data rivals tool" ;;
    server) echo "platform runtime server" ;;
    *) echo "" ;;
  esac
}
# Headers of the layers below the rules that still draw or read keys.
screen_headers="runtime/output.h platform/terminal.h platform/console.h"
bad=0
for dir in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||; s|/[^/]*$||' | sort -u); do
  ok=$(allowed "$dir")
  if [ -z "$ok" ]; then echo "no rule for folder src/$dir"; bad=1; continue; fi
  for f in "$dir"/*.cpp "$dir"/*.h; do
    [ -e "$f" ] || continue
    grep -o '^#include "[^"]*"' "$f" | sed 's/^#include "//; s/"$//' | while read -r inc; do
      from=${inc%/*}
      case " $ok " in *" $from "*) ;; *) echo "src/$f includes $inc" ;; esac
      if [ "$dir" = rules ]; then
        case " $screen_headers " in *" $inc "*) echo "src/$f (a rule) includes $inc" ;; esac
      fi
    done
  done
done > /tmp/check_layers.$$
if [ -s /tmp/check_layers.$$ ]; then cat /tmp/check_layers.$$; bad=1; fi
rm -f /tmp/check_layers.$$
exit $bad
