#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it into this
# machine, tries it as an administrator and a teacher would (a fresh home, the
# offscreen platform, no network), and removes it again. Needs root; leaves
# the machine as it found it. Run by "scripts/test.sh package".
set -euo pipefail
cd "$(dirname "$0")/.."
src="$PWD"
if [ "$(id -u)" -ne 0 ]; then
  echo "package-test.sh: needs root: it installs the package into this machine" >&2
  exit 2
fi
if dpkg-query -W -f='${Status}' kordaliva 2>/dev/null | grep -q 'ok installed'; then
  echo "package-test.sh: kordaliva is installed already; remove it first (apt-get purge kordaliva)" >&2
  exit 2
fi
scripts/deps.sh lintian desktop-file-utils appstream xdg-utils shared-mime-info man-db

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

work="$(mktemp -d)"
chmod 0755 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  if dpkg-query -W -f='${Status}' kordaliva 2>/dev/null | grep -q 'ok installed'; then
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kordaliva >/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

deb="$(scripts/package.sh | tail -n 1)"
version="$(dpkg-deb -f "$deb" Version)"
echo "package: $deb"

# --- the package file -------------------------------------------------------
if lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1; then
  pass "lintian: no error or warning ($(grep -c '^I:' "$work/lintian.txt" || true) infos)"
else
  cat "$work/lintian.txt" >&2
  fail "lintian"
fi
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libqt6core6 libqt6widgets6 fonts-liberation qt6-qpa-plugins libqt6svg6 cups-client gpgv; do
  [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done
[[ "$(dpkg-deb -f "$deb" Recommends)" == *xchm* ]] || fail "xchm is not recommended"

# --- installed ---------------------------------------------------------------
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt" >&2; fail "apt-get install"; exit 1; }
dpkg -L kordaliva | sort >"$work/files.txt"

[ "$(/usr/bin/kordaliva --version)" = "Kordaliva $version" ] || fail "--version says $(/usr/bin/kordaliva --version)"
fixture="$work/klasa.kdl"
cp tests/fixtures/klasa_reczna.kdl "$fixture"
chmod 0644 "$fixture"
/usr/bin/kordaliva list "$fixture" >"$work/list.txt" || fail "kordaliva list"
iconv -f WINDOWS-1250 -t UTF-8 "$fixture" >"$work/fixture.txt"
[ -s "$work/list.txt" ] || fail "kordaliva list printed nothing"
while IFS= read -r key; do
  grep -qF "$key" "$work/fixture.txt" || fail "kordaliva list printed a key the class does not hold: $key"
done <"$work/list.txt"

desktop-file-validate /usr/share/applications/pl.kestro.Kordaliva.desktop | grep -E 'error|warning' &&
  fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/pl.kestro.Kordaliva.metainfo.xml >"$work/as.txt" 2>&1 ||
  { cat "$work/as.txt" >&2; fail "appstreamcli validate"; }
[ -f /usr/share/mime/application/x-kestro-kordaliva.xml ] || fail "the MIME database does not know the type"
grep -q 'x-kestro-kordaliva=.*pl.kestro.Kordaliva.desktop' /usr/share/applications/mimeinfo.cache ||
  fail "the desktop database does not name the entry for the type"
MANPAGER=cat MANWIDTH=120 man kordaliva 2>/dev/null | sed 's/.\x08//g' >"$work/man.txt"
for c in list check export-pdf print printers import-csv import-grades --version; do
  grep -q -- "kordaliva $c" "$work/man.txt" || fail "man kordaliva does not show $c"
done

# A teacher's first start: an unprivileged user with a fresh home.
home="$work/home"
mkdir -p "$home"
chown nobody:nogroup "$home" "$work"
as_teacher() {
  # exec: a program started in the background is then the process whose id the test keeps.
  exec env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    http_proxy=http://127.0.0.1:9 XDG_DATA_DIRS=/usr/local/share:/usr/share \
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
}
data="$home/.local/share/Kestro-Kordaliva"
program=/usr/lib/kordaliva
# Every line of the installation list, as "FOLDER name" or "PLIK name".
iconv -f WINDOWS-1250 -t UTF-8 "$program/pliki_katalogi.set" | tr -d '\r' | tr '\\' '/' |
  sed -n 's/^<FOLDER>/FOLDER /p; s/^<PLIK>/PLIK /p' >"$work/list.set"
[ -s "$work/list.set" ] || fail "the installed installation list is empty"
data_ready() {
  while read -r kind name; do
    case "$kind" in
      FOLDER) [ -d "$data/$name" ] || return 1 ;;
      PLIK) [ -f "$data/$name" ] || return 1 ;;
    esac
  done <"$work/list.set"
}
start_program() {
  (as_teacher /usr/bin/kordaliva >>"$work/program.txt" 2>&1) &
  pids+=("$!")
  local pid=$! i
  for i in $(seq 1 60); do
    if data_ready && [ -f "$data/data_temp.lock" ]; then
      sleep 1
      kill -0 "$pid" 2>/dev/null || { fail "the program ended at start: $(cat "$work/program.txt")"; return 0; }
      [ "$(readlink "/proc/$pid/exe")" = "$program/kordaliva" ] ||
        fail "/usr/bin/kordaliva runs $(readlink "/proc/$pid/exe"), not $program/kordaliva"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  fail "the program did not set up the data folder: $(cat "$work/program.txt")"
}
stop_program() {
  local pid="${pids[-1]}"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

start_program
# A second start hands its file to the running window and ends.
(as_teacher timeout 20 /usr/bin/kordaliva "$fixture" >>"$work/program.txt" 2>&1) ||
  fail "a second start did not hand its file over: $(cat "$work/program.txt")"
stop_program
[ "$(stat -c %a "$data")" = 700 ] || fail "the data folder is not private: $(stat -c %a "$data")"
while read -r kind name; do
  case "$kind" in
    FOLDER) [ "$(stat -c %a "$data/$name")" = 700 ] || fail "$name is not 0700" ;;
    PLIK)
      cmp -s "$program/$name" "$data/$name" || fail "$name is not the installed master copy"
      [ "$(stat -c %a "$data/$name")" = 600 ] || fail "$name is not 0600"
      ;;
  esac
done <"$work/list.set"
pass "first start set up the data folder from $program ($(wc -l <"$work/list.set") lines)"
[ ! -e "$home/.local/share/applications/kestro-kordaliva.desktop" ] ||
  fail "the program registered itself for the user although the package did"
default="$(as_teacher xdg-mime query default application/x-kestro-kordaliva)"
[ "$default" = pl.kestro.Kordaliva.desktop ] || fail "xdg-mime names '$default' for the type"

# An upgrade (here: the same package again) keeps the user's own files and
# brings back only what is missing.
own="$(sed -n 's/^PLIK \(kalibracja\/.*\)/\1/p' "$work/list.set" | head -n 1)"
gone="$(sed -n 's/^PLIK \(kalibracja\/.*\)/\1/p' "$work/list.set" | sed -n 2p)"
printf 'moja kalibracja\r\n' >>"$data/$own"
cp -p "$data/$own" "$work/own.bak"
rm "$data/$gone"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "./$(basename "$deb")" >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt" >&2; fail "apt-get install --reinstall"; }
rm -f "$work/program.txt"
start_program
stop_program
cmp -s "$work/own.bak" "$data/$own" || fail "the upgrade's first start replaced the user's $own"
cmp -s "$program/$gone" "$data/$gone" || fail "the upgrade's first start did not bring back $gone"

# Removal leaves the user's data alone and nothing of the package elsewhere.
(cd "$home" && find . -type f -exec sha256sum {} + | sort) >"$work/home-before.txt"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq kordaliva >"$work/apt.txt" 2>&1 ||
  { cat "$work/apt.txt" >&2; fail "apt-get purge"; }
while IFS= read -r path; do
  [ -d "$path" ] && [ ! -L "$path" ] && continue
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "left after removal: $path"
done <"$work/files.txt"
[ ! -e "$program" ] || fail "left after removal: $program"
[ ! -e /usr/share/mime/application/x-kestro-kordaliva.xml ] || fail "the MIME database still knows the type"
! grep -q 'pl.kestro.Kordaliva' /usr/share/applications/mimeinfo.cache 2>/dev/null ||
  fail "the desktop database still names the entry"
(cd "$home" && find . -type f -exec sha256sum {} + | sort) >"$work/home-after.txt"
cmp -s "$work/home-before.txt" "$work/home-after.txt" || fail "the removal changed the user's data folder"

if [ "$failures" -gt 0 ]; then
  echo "package-test.sh: $failures checks failed" >&2
  exit 1
fi
echo "package-test.sh: the package installs, starts, upgrades and is removed cleanly"
