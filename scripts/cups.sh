#!/usr/bin/env bash
# Real print queues for the printing tests: starts cupsd when it is not
# running and creates two PDF queues that write every job as a PDF file.
#   KordalivaPDF        one-sided
#   KordalivaPDFDuplex  offers two-sided printing (its PPD has a Duplex option)
# Both use the cups-pdf configuration "kordaliva" (/etc/cups/cups-pdf-kordaliva.conf):
# a job of user U lands in /var/spool/cups-pdf/kordaliva/U/, named after its title.
# Needs root unless cupsd already runs with both queues in place.
set -euo pipefail

simplex=KordalivaPDF
duplex=KordalivaPDFDuplex
conf=/etc/cups/cups-pdf-kordaliva.conf
out_base=/var/spool/cups-pdf/kordaliva
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

root=false
[ "$(id -u)" -eq 0 ] && root=true

fail() {
  echo "cups.sh: $*" >&2
  exit 1
}

for tool in cupsd lpadmin lpstat cupsenable cupsaccept; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] ||
    fail "$tool is missing: install the packages cups and printer-driver-cups-pdf (scripts/deps.sh)"
done
[ -f "$ppd" ] && [ -e /usr/lib/cups/backend/cups-pdf ] ||
  fail "the cups-pdf driver is missing: install printer-driver-cups-pdf (scripts/deps.sh)"

# Both queues present: all that a user other than root needs.
queues_ready() {
  lpstat -r >/dev/null 2>&1 || return 1
  lpstat -p "$simplex" >/dev/null 2>&1 && lpstat -p "$duplex" >/dev/null 2>&1 && [ -f "$conf" ]
}

if ! lpstat -r >/dev/null 2>&1 || [ "$(lpstat -r 2>/dev/null)" != "scheduler is running" ]; then
  $root || fail "cupsd is not running and only root can start it here: run 'sudo scripts/cups.sh'"
  mkdir -p /run/cups /var/spool/cups /var/cache/cups /var/log/cups
  /usr/sbin/cupsd
  for _ in $(seq 1 50); do
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.2
  done
  [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] ||
    fail "cupsd did not start; see /var/log/cups/error_log"
fi

if ! $root; then
  queues_ready || fail "the queues $simplex and $duplex are missing and only root can create them: run 'sudo scripts/cups.sh'"
  echo "cups.sh: cupsd runs, queues $simplex and $duplex are ready; PDF output in $out_base/<user>/"
  exit 0
fi

# lpadmin, without its notice that PPD drivers are deprecated.
admin() {
  local out
  if ! out="$(lpadmin "$@" 2>&1)"; then
    echo "$out" >&2
    return 1
  fi
  printf '%s\n' "$out" | grep -v -e 'drivers are deprecated' -e '^$' >&2 || true
}

mkdir -p "$out_base"
chmod 0755 "$out_base"
cat >"$conf" <<EOF
# Written by Kordaliva's scripts/cups.sh for its test queues.
Out $out_base/\${USER}
AnonDirName $out_base/ANONYMOUS
Label 0
TitlePref 1
Grp lpadmin
EOF

# cups-pdf ships no PPD with a Duplex option; the duplex queue gets a copy
# with one, so that CUPS and Qt see a printer that can print both sides.
duplex_ppd="$(mktemp --suffix=.ppd)"
trap 'rm -f "$duplex_ppd"' EXIT
{
  sed -e 's/^\*ShortNickName:.*/*ShortNickName: "CUPS-PDF Duplex"/' \
      -e 's/^\*NickName:.*/*NickName: "Generic CUPS-PDF Printer (duplex)"/' "$ppd"
  cat <<'EOF'
*OpenUI *Duplex/2-Sided Printing: PickOne
*OrderDependency: 10 AnySetup *Duplex
*DefaultDuplex: None
*Duplex None/Off: "<</Duplex false>>setpagedevice"
*Duplex DuplexNoTumble/Long Edge: "<</Duplex true/Tumble false>>setpagedevice"
*Duplex DuplexTumble/Short Edge: "<</Duplex true/Tumble true>>setpagedevice"
*CloseUI: *Duplex
EOF
} >"$duplex_ppd"

# pdftocairo keeps the text of the pages readable (poppler's own PostScript
# loses which glyph is which letter), so that tests can find words in the output.
admin -p "$simplex" -E -v cups-pdf:/kordaliva -P "$ppd" -D "Kordaliva test PDF (one-sided)" \
  -o pdftops-renderer-default=pdftocairo
admin -p "$duplex" -E -v cups-pdf:/kordaliva -P "$duplex_ppd" -D "Kordaliva test PDF (two-sided)" \
  -o Duplex=None -o pdftops-renderer-default=pdftocairo
for q in "$simplex" "$duplex"; do
  cupsenable "$q"
  cupsaccept "$q"
done
# A machine without a default printer gets the one-sided queue as its default.
lpstat -d 2>/dev/null | grep -q "system default destination:" || admin -d "$simplex"

queues_ready || fail "the queues could not be created; see /var/log/cups/error_log"
echo "cups.sh: cupsd runs, queues $simplex and $duplex are ready; PDF output in $out_base/<user>/"
