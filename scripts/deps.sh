#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need, when missing;
# with arguments, those packages instead.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-qpa-plugins libqt6printsupport6 libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation poppler-utils
  fp-utils python3
  cups cups-client cups-ipp-utils printer-driver-cups-pdf
  gpgv gnupg
  libquazip1-qt6-dev libfreexl-dev
  qt6-translations-l10n
  desktop-file-utils appstream shared-mime-info man-db groff-base
)
[ $# -eq 0 ] || packages=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
