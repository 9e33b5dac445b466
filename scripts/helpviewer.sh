#!/usr/bin/env bash
# Installs xchm, the viewer of the program's help files (".chm"), and makes it
# the handler of that file type for the user, unless the user has one already.
set -euo pipefail
missing=()
for p in xchm xdg-utils; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  if ! { "${sudo_cmd[@]}" apt-get update -qq &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; }; then
    echo "helpviewer.sh: could not install ${missing[*]}: the help will not open" >&2
  fi
fi
if ! command -v xdg-mime >/dev/null 2>&1; then
  echo "helpviewer.sh: no xdg-mime: the help file type is left as it is" >&2
  exit 0
fi
type=application/vnd.ms-htmlhelp
if [ -z "$(xdg-mime query default "$type" 2>/dev/null || true)" ]; then
  xdg-mime default xchm.desktop "$type" || echo "helpviewer.sh: could not register xchm for $type" >&2
fi
