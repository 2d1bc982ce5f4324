#!/usr/bin/env bash
# Kills Tavelin in the middle of saving a hard-linked 20 MB sheet, again and
# again, and checks what every kill leaves: the old content, the new one, or
# a torn file that the next start puts back. Then the same sheet with one name,
# which a save writes beside it and renames over it: a kill leaves it old or new,
# and a NAME.tmp-XXXXXX beside it that the next start removes. Not part of
# ./test (it takes minutes and needs Xvfb, openbox and xdotool for the window).
#
#   tools/save_kill_harness.sh [BUILD] [WINDOW_KILLS] [CLI_KILLS] [RENAME_KILLS]
#
# BUILD is the build tree (./build); 50 kills of the window and 60 of
# tavelin-sheet in place by default, and 30 of each by a rename. Prints one line
# per kill and the figures at the end; exits 1 if any kill left a file that is
# neither old nor new, or a file beside it, after the next start.
set -uo pipefail
build=$(realpath "${1:-build}")
window_kills=${2:-50}
cli_kills=${3:-60}
rename_kills=${4:-30}
sheet_program=$build/src/cli/tavelin-sheet
window_program=$build/src/app/tavelin

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export XDG_STATE_HOME=$work/state
journal=$XDG_STATE_HOME/tavelin/journal

python3 -c "print('\n'.join('word%06d' % i for i in range(1000000)))" >"$work/words.txt"
python3 -c "print('\n'.join('other%06d' % i for i in range(1000000)))" >"$work/other.txt"
"$sheet_program" -o "$work/old.rtf" "$work/words.txt"
"$sheet_program" -o "$work/new.rtf" "$work/other.txt"
old_sum=$(md5sum <"$work/old.rtf")
new_sum=$(md5sum <"$work/new.rtf")
failures=0

# old, new or torn: what a name holds.
state_of() {
  local sum
  sum=$(md5sum <"$1")
  if [ "$sum" = "$old_sum" ]; then echo old
  elif [ "$sum" = "$new_sum" ]; then echo new
  else echo torn; fi
}

# A random delay in seconds, up to $1 milliseconds.
random_delay() { local ms=$((RANDOM * 32768 + RANDOM)); ms=$((ms % $1)); printf '%d.%03d' $((ms / 1000)) $((ms % 1000)); }

# Whether a save is overwriting the file: its entry in the journal, written
# just before the first byte of the file and removed after its last. A save by
# a rename has a record of the file it writes beside instead (companion-*);
# $record says which the functions below look for.
record="save-*/entry"
saving() { compgen -G "$journal/$record" >/dev/null; }
# Waits up to $1 seconds for a save to begin; true when it did.
wait_for_save() {
  local until=$(($(date +%s%N) + $1 * 1000000000))
  until saving; do [ "$(date +%s%N)" -lt "$until" ] || return 1; done
}
# Milliseconds from now until no save is under way.
save_duration() {
  local from=$(date +%s%N)
  while saving; do :; done
  echo $((($(date +%s%N) - from) / 1000000))
}
# The files a save left beside the sheet.
companions() { ls "$work" | grep -c '\.tmp-'; }
# What a kill by a rename left ($2: the sheet's state then, $3: the files beside it) and
# what the next start, just run, left; $1 names the program.
tally_rename() {
  local final left
  final=$(state_of "$work/sheet.rtf")
  left=$(companions)
  echo "$1 rename kill $i: $2 with $3 beside it, after the next start $final with $left"
  count "$1-rename-$2"
  seen["$1-rename-beside"]=$((${seen["$1-rename-beside"]:-0} + $3))
  after["$1-rename-$final"]=$((${after["$1-rename-$final"]:-0} + 1))
  after["$1-rename-beside"]=$((${after["$1-rename-beside"]:-0} + left))
  if [ "$final" = torn ] || [ "$left" -ne 0 ]; then failures=$((failures + 1)); fi
  rm -f "$work"/*.tmp-*
}
# A sleep without a process of its own, so that short delays are what they say.
exec {nap_fd}<> <(:)
nap() { read -r -t "$1" -u "$nap_fd" _ || true; }

declare -A seen=() after=()
count() { seen[$1]=$((${seen[$1]:-0} + 1)); }

# ---- the command line: tavelin-sheet -o SHEET, killed while it overwrites the sheet
prepare() {
  cp "$work/old.rtf" "$work/sheet.rtf"
  rm -f "$work/other-name.rtf"
  ln "$work/sheet.rtf" "$work/other-name.rtf"
}
# tavelin-sheet -o SHEET, killed after a random part of $1 ms of its save; without $1,
# left to the end, and how long its save took printed.
cli_save() {
  "$sheet_program" -o "$work/sheet.rtf" "$work/other.txt" &
  pid=$!
  wait_for_save 10
  if [ $# -eq 0 ]; then
    save_duration
    wait $pid
    return
  fi
  nap "$(random_delay $(($1 + 2)))"
  kill -KILL $pid 2>/dev/null
  wait $pid 2>/dev/null
}
prepare
cli_ms=$(cli_save)
echo "tavelin-sheet's write in place of the 20 MB sheet took $cli_ms ms"
for ((i = 1; i <= cli_kills; i++)); do
  prepare
  cli_save "$cli_ms"
  state=$(state_of "$work/other-name.rtf")
  count "cli-$state"
  # The next start on the same output puts a torn file back first (then finds no list).
  "$sheet_program" -o "$work/sheet.rtf" "$work/missing.txt" 2>"$work/next.err"
  final=$(state_of "$work/other-name.rtf")
  [ "$(state_of "$work/sheet.rtf")" = "$final" ] || final=split
  restored=$(grep -c "is restored" "$work/next.err")
  echo "command line kill $i: $state, after the next start $final (restored: $restored)"
  after["cli-$final"]=$((${after["cli-$final"]:-0} + 1))
  if [ "$final" != old ] && [ "$final" != new ]; then failures=$((failures + 1)); fi
  leftovers=$(companions)
  [ "$leftovers" -eq 0 ] || echo "  $leftovers temporary file(s) beside the sheet"
  rm -f "$work"/*.tmp-*
done

# ---- the command line by a rename: tavelin-sheet -o SHEET of one name, killed while it
# writes the new sheet beside the old one
record="companion-*"
prepare_one_name() {
  rm -f "$work/other-name.rtf"
  cp "$work/old.rtf" "$work/sheet.rtf"
}
prepare_one_name
rename_ms=$(cli_save)
echo "tavelin-sheet's write beside the 20 MB sheet took $rename_ms ms"
for ((i = 1; i <= rename_kills; i++)); do
  prepare_one_name
  cli_save "$rename_ms"
  state=$(state_of "$work/sheet.rtf")
  beside=$(companions)
  "$sheet_program" -o "$work/sheet.rtf" "$work/missing.txt" 2>/dev/null
  tally_rename cli "$state" "$beside"
done
record="save-*/entry"

# ---- the window: open the sheet, type, Ctrl+S, killed while the save overwrites the sheet
if [ "$window_kills" -gt 0 ] || [ "$rename_kills" -gt 0 ]; then
  for tool in Xvfb openbox xdotool; do
    command -v $tool >/dev/null || { echo "needs $tool for the window's kills" >&2; exit 1; }
  done
  display=:$((RANDOM % 500 + 200))
  Xvfb "$display" -screen 0 1280x900x24 >/dev/null 2>&1 &
  sleep 1
  export DISPLAY=$display
  openbox >/dev/null 2>&1 &
  sleep 1
  # The window's own save of the sheet with one letter typed at its start: its "new".
  wait_for_window() {  # name, seconds; prints the window id
    local id=""
    for ((t = 0; t < $2 * 20; t++)); do
      id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.05
    done
    return 1
  }
  start_window_and_type() {  # starts the window on sheet.rtf, types a letter; prints its pid
    "$window_program" "$work/sheet.rtf" >/dev/null 2>&1 &
    local pid=$!
    local id
    id=$(wait_for_window "sheet.rtf" 60) || { echo "no window" >&2; kill -KILL $pid; return 1; }
    # The sheet is read in full before the editor takes keys.
    sleep 1
    xdotool windowactivate --sync "$id" key ctrl+Home type "x"
    echo "$pid $id"
  }
  # The window on the sheet, a letter typed and Ctrl+S: killed after a random part of $1 ms
  # of its save; without $1, left to the end, and how long its save took printed.
  window_save() {
    read -r pid id < <(start_window_and_type) || return 1
    xdotool key --window "$id" ctrl+s
    wait_for_save 60
    if [ $# -eq 0 ]; then
      save_duration
      sleep 0.5
    else
      nap "$(random_delay $(($1 + 2)))"
    fi
    kill -KILL "$pid"; wait "$pid" 2>/dev/null
    return 0
  }
  prepare
  window_ms=$(window_save)
  echo "the window's write in place of the 20 MB sheet took $window_ms ms"
  cp "$work/sheet.rtf" "$work/new.rtf"
  new_sum=$(md5sum <"$work/new.rtf")
  for ((i = 1; i <= window_kills; i++)); do
    prepare
    # The kill comes while the save overwrites the file: after its journal entry appears.
    window_save "$window_ms" || { failures=$((failures + 1)); continue; }
    state=$(state_of "$work/other-name.rtf")
    count "window-$state"
    # The next start: the question comes for a torn file; Enter is Restore.
    asked=no
    "$window_program" >/dev/null 2>&1 &
    next=$!
    if question=$(wait_for_window "Confirm" 8); then
      asked=yes
      xdotool windowactivate --sync "$question" key Return
      sleep 0.5
    fi
    kill -KILL $next; wait $next 2>/dev/null
    final=$(state_of "$work/other-name.rtf")
    [ "$(state_of "$work/sheet.rtf")" = "$final" ] || final=split
    echo "window kill $i: $state, after the next start $final (asked: $asked)"
    after["window-$final"]=$((${after["window-$final"]:-0} + 1))
    if [ "$final" != old ] && [ "$final" != new ]; then failures=$((failures + 1)); fi
  done

  # ---- the window by a rename: the sheet of one name, killed while Ctrl+S writes beside it
  record="companion-*"
  prepare_one_name
  window_rename_ms=$(window_save)
  echo "the window's write beside the 20 MB sheet took $window_rename_ms ms"
  for ((i = 1; i <= rename_kills; i++)); do
    prepare_one_name
    window_save "$window_rename_ms" || { failures=$((failures + 1)); continue; }
    state=$(state_of "$work/sheet.rtf")
    beside=$(companions)
    # The next start: an empty window, up long enough to look at the journal.
    "$window_program" >/dev/null 2>&1 &
    next=$!
    wait_for_window "Tavelin" 20 >/dev/null
    sleep 1
    kill -KILL $next; wait $next 2>/dev/null
    tally_rename window "$state" "$beside"
  done
  record="save-*/entry"
fi

echo
echo "What the kills left (before the next start):"
for k in "${!seen[@]}"; do echo "  $k: ${seen[$k]}"; done | sort
echo "After the next start:"
for k in "${!after[@]}"; do echo "  $k: ${after[$k]}"; done | sort
echo "Kills that left a file neither old nor new, or a file beside it, after the next start: $failures"
[ "$failures" -eq 0 ]
