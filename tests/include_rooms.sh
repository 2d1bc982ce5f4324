#!/usr/bin/env bash
# Fails on an include that runs against the house's directions: a room may
# include its own files and those of the rooms written beside it below, and
# nothing else of ours. Usage: include_rooms.sh SOURCE_DIR
set -uo pipefail
cd "${1:-$(dirname "$0")/..}/src" || exit 2

# room: the rooms it may include besides itself.
declare -A allowed=(
  [core/model]=""
  [core/text]=""
  [core/definitions]=""
  [core/speech]=""
  [core/rtf]="core/model core/text"
  [core/sheets]="core/model core/text core/rtf"
  [core/files]="core/model core/text core/rtf"
  [core/recovery]="core/model core/text core/rtf core/sheets core/files"
  [core/cards]="core/model core/text core/sheets core/definitions"
  [app/common]=""
  [app/document]="core/*"
  [app/output]="core/* app/common app/document"
  [app/editor]="core/* app/common app/document"
  [app/files]="core/* app/common app/document"
  [app/panels]="core/* app/common app/document app/editor app/files"
  [app/window]="core/* app/*"
  [cli]="core/* app/document app/output"
)

bad=0
while IFS= read -r file; do
  dir=$(dirname "$file")
  if [ -z "${allowed[$dir]+set}" ]; then
    echo "$file: in no room; give its folder a line in $(basename "$0")"
    bad=1
    continue
  fi
  while IFS=: read -r line target; do
    room=$(dirname "$target")
    [ "$room" = "$dir" ] && continue
    ok=0
    for pattern in ${allowed[$dir]}; do
      # shellcheck disable=SC2053  # the table's entries are patterns
      [[ $room == $pattern ]] && ok=1
    done
    if [ $ok -eq 0 ]; then
      echo "$file:$line: includes $target, but $dir may use only: ${allowed[$dir]:-no other room}"
      bad=1
    fi
  done < <(grep -n '^#include "' "$file" | sed -E 's/^([0-9]+):#include "([^"]+)".*/\1:\2/' | grep -E ':(core|app)/')
done < <(find core app cli -name '*.h' -o -name '*.cpp' | sort)

# The core stands on the standard library and ICU alone.
if grep -rnE '^#include <Q' core; then
  echo "the core includes Qt"
  bad=1
fi
exit $bad
