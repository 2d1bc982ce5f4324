#!/usr/bin/env bash
# Builds the Debian package from the build folder, unpacks it into a scratch
# root and checks what it installs there: the programs run, the desktop entry,
# metadata, icons and manual pages are valid, and the window program starts
# from its desktop entry's Exec line on a virtual X display.
# Usage: deb_test.sh BUILD_FOLDER   (exit 77: skipped, a tool is missing)
set -euo pipefail
build=$(cd "$1" && pwd)

skip() { echo "SKIPPED: $* (tools/deps.sh test installs it)"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps file desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
( cd "$build" && cpack -G DEB -B "$work/out" ) >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package in $work/out"
deb=${debs[0]}
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

# Dependencies: the Qt libraries the programs link, found by dpkg-shlibdeps.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6; do
  grep -qx "$lib" <<<"$names" || fail "Depends lacks $lib"
done

# Definitions come from WordNet when it is there, Qt's own texts in Chinese from
# its translations; the program runs without either.
for recommended in wordnet-base qt6-translations-l10n; do
  dpkg-deb -f "$deb" Recommends | grep -q "$recommended" || fail "Recommends lacks $recommended"
done

# Debian's checks of a package: no errors, and no ldconfig for a module no other program links.
if command -v lintian >/dev/null; then
  out=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -E '^(E|W): ' || true)
  [ -z "$out" ] || fail "lintian: $out"
  echo "lintian: clean"
else
  echo "SKIPPED part: lintian is not installed (tools/deps.sh test installs it)"
fi

root=$work/root
dpkg -x "$deb" "$root"
# fontconfig finds the CBT alias through the link Debian's font packages use.
[ "$(readlink "$root/etc/fonts/conf.d/30-tavelin-cbt.conf")" = /usr/share/fontconfig/conf.avail/30-tavelin-cbt.conf ] ||
  fail "the CBT alias is not linked into /etc/fonts/conf.d"
usr=$root/usr
unset LD_LIBRARY_PATH QT_QPA_PLATFORM WAYLAND_DISPLAY

for f in bin/tavelin bin/tavelin-sheet share/tavelin/samples/gre-words.txt \
         share/man/man1/tavelin.1.gz share/man/man1/tavelin-sheet.1.gz \
         share/doc/tavelin/copyright share/doc/tavelin/changelog.gz; do
  [ -f "$usr/$f" ] || fail "missing /usr/$f"
done

# The licence, machine-readable: Tavelin's own and those of what it uses.
copyright=$usr/share/doc/tavelin/copyright
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
grep -q '^License: GPL-3+$' "$copyright" || fail "the copyright file does not give GPL-3+"
for used in "Qt 6" ICU WordNet; do grep -q "$used" "$copyright" || fail "the copyright file does not name $used"; done

# The programs, from the scratch root, with no help from the build folder.
for p in tavelin tavelin-sheet; do
  if readelf -d "$usr/bin/$p" | grep -q 'R.*PATH'; then fail "$p carries a library search path"; fi
  version=$(env -u DISPLAY "$usr/bin/$p" --version)
  [[ "$version" =~ ^$p\ [0-9]+\.[0-9]+$ ]] || fail "$p --version printed '$version'"
  echo "$version"
done
first=$("$usr/bin/tavelin-sheet" "$usr/share/tavelin/samples/gre-words.txt" | head -n 1)
[[ "$first" == "   001   "* ]] || fail "the installed sample's sheet begins '$first'"
# The PDF output's module is in the package and found from the installed program.
env -u DISPLAY "$usr/bin/tavelin-sheet" "$usr/share/tavelin/samples/gre-words.txt" -o "$work/sheet.pdf" ||
  fail "the installed tavelin-sheet wrote no PDF"
pages=$(pdfinfo "$work/sheet.pdf" | sed -n 's/^Pages: *//p')
[ "${pages:-0}" -ge 1 ] || fail "the installed tavelin-sheet's PDF has no pages"

# Desktop entry: valid, opens RTF and plain text, and its program is installed.
desktops=("$usr"/share/applications/*.desktop)
[ ${#desktops[@]} -eq 1 ] && [ -f "${desktops[0]}" ] || fail "expected one desktop entry"
desktop=${desktops[0]}
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
key() { sed -n "s/^$1=//p" "$desktop" | head -n 1; }
for chinese in 'Name\[zh_CN\]' 'Comment\[zh_CN\]'; do [ -n "$(key "$chinese")" ] || fail "the desktop entry lacks $chinese"; done
mime=$(key MimeType)
for type in application/rtf text/plain; do
  [[ ";$mime" == *";$type;"* ]] || fail "MimeType lacks $type: $mime"
done
exec_line=$(key Exec)
read -r -a exec_words <<<"$exec_line"
program=${exec_words[0]}
case "$program" in
  /*) program=$root$program ;;
  *) program=$usr/bin/$program ;;
esac
[ -x "$program" ] || fail "Exec=$exec_line: no program $program"
echo "desktop entry: $(basename "$desktop"), Exec=$exec_line"

# Icon theme: the icon the entry names, at every size and as SVG.
icon=$(key Icon)
for size in 16 22 24 32 48 64 128 256; do
  png=$usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "missing $png"
  file -b "$png" | grep -q "PNG image data, $size x $size" || fail "$png: $(file -b "$png")"
done
svg=$usr/share/icons/hicolor/scalable/apps/$icon.svg
file -b "$svg" | grep -q "SVG" || fail "$svg: $(file -b "$svg")"

# AppStream metadata, checked without the network.
metas=("$usr"/share/metainfo/*.metainfo.xml)
[ -f "${metas[0]}" ] || fail "no AppStream metadata"
out=$(appstreamcli validate --pedantic --no-net --no-color "${metas[0]}" 2>&1) || fail "appstreamcli: $out"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "${metas[0]}" || fail "the metadata gives another licence"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "${metas[0]}" ||
  fail "the metadata does not launch $(basename "$desktop")"

# Manual pages render without warnings and name the installed folders.
for page in tavelin tavelin-sheet; do
  zcat "$usr/share/man/man1/$page.1.gz" | grep -q '/usr/share/tavelin/samples/' ||
    fail "man $page does not name /usr/share/tavelin/samples/"
  out=$(MANWIDTH=80 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man $page: $out"
  MANWIDTH=80 man -l "$usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" ||
    fail "man $page shows no NAME"
done

# The window program, started as the desktop starts it: the Exec line with
# its field code given a sheet that the installed tavelin-sheet wrote.
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIPPED part: starting from the desktop entry needs xvfb-run and xdotool"
  exit 0
fi
sheet=$work/sheet.rtf
"$usr/bin/tavelin-sheet" -o "$sheet" "$usr/share/tavelin/samples/gre-words.txt"
args=()
for word in "${exec_words[@]:1}"; do
  case "$word" in
    %f|%F|%u|%U) args+=("$sheet") ;;
    %*) ;;
    *) args+=("$word") ;;
  esac
done
cat >"$work/start.sh" <<'SCRIPT'
#!/usr/bin/env bash
# Inside the virtual display: start the program, wait for its window (up to 30 s on a
# loaded machine), close it.
program=$1; shift
"$program" "$@" >"$TAVELIN_LOG" 2>&1 &
pid=$!
title=""
for _ in $(seq 300); do
  title=$(xdotool search --name "^sheet\.rtf - Tavelin" getwindowname 2>/dev/null | head -n 1)
  [ -n "$title" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
# The class the desktop matches to the entry's StartupWMClass.
class=""
[ -n "$title" ] && class=$(xdotool search --name "^sheet\.rtf - Tavelin" 2>/dev/null | head -n 1 |
  xargs -I{} xprop -id {} WM_CLASS | sed -n 's/.*, "\(.*\)"$/\1/p')
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$title" ] && echo "window: $title" && echo "class: $class"
SCRIPT
chmod +x "$work/start.sh"
# The learner's own recovery copies would bring a question before the sheet opens.
shown=$(XDG_STATE_HOME=$work/state TAVELIN_LOG=$work/tavelin.log timeout 60 xvfb-run -a -s "-screen 0 1024x768x24" \
          "$work/start.sh" "$program" "${args[@]}") || true
[ -n "$shown" ] || { cat "$work/tavelin.log"; fail "no window from Exec=$exec_line"; }
echo "$shown"
wm_class=$(key StartupWMClass)
grep -qx "class: $wm_class" <<<"$shown" || fail "StartupWMClass=$wm_class is not the window's class"
echo "OK"
