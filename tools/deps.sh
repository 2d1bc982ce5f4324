#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, only when some are missing.
set -euo pipefail

need=(cmake g++ make pkg-config
      qt6-base-dev qt6-svg-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libxcb1-dev libgl-dev fonts-dejavu-core
      libgtest-dev libgmock-dev libbenchmark-dev
      libicu-dev libqpdf-dev
      wordnet-base libespeak-ng-dev espeak-ng-data libpcaudio-dev)
case "${1:-}" in
  # The package test: dpkg-dev and file build the .deb, lintian and the validators
  # check it, its desktop entry, metadata and manual pages, xvfb and xdotool start it.
  # The real-X tests run the program on xvfb with the openbox window manager,
  # the Wayland tests natively on a headless weston.
  # espeak-ng's own command is what the pronunciation test measures against.
  test) need+=(pandoc poppler-utils fonts-wqy-zenhei
               dpkg-dev file desktop-file-utils appstream man-db xvfb xauth xdotool
               openbox x11-utils weston qt6-wayland lintian espeak-ng) ;;
  fuzz) need+=(clang libclang-rt-14-dev) ;;
esac

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Please install as root: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
