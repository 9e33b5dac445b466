#!/usr/bin/env bash
# Installs xchm, the viewer of the program's help files (".chm"), and makes it
# the handler of that file type for the user, unless the user has one already.
set -euo pipefail
"$(dirname "$0")/deps.sh" xchm xdg-utils ||
  echo "helpviewer.sh: could not install xchm and xdg-utils: the help will not open" >&2
if ! command -v xdg-mime >/dev/null 2>&1; then
  echo "helpviewer.sh: no xdg-mime: the help file type is left as it is" >&2
  exit 0
fi
type=application/vnd.ms-htmlhelp
if [ -z "$(xdg-mime query default "$type" 2>/dev/null || true)" ]; then
  xdg-mime default xchm.desktop "$type" || echo "helpviewer.sh: could not register xchm for $type" >&2
fi
