#!/usr/bin/env bash
# Renders every manual page (English and German) with groff's warnings on and fails on any warning,
# on a page that does not show its program's name, and on bytes beyond ASCII: groff reads a page
# as Latin-1 unless man runs preconv first, so umlauts are written as groff escapes (\(:a).
# Usage: render_manual_pages.sh MAN_DIR
set -uo pipefail
dir=${1:?usage: render_manual_pages.sh MAN_DIR}
command -v groff > /dev/null || { echo "groff is not installed (tools/install-deps.sh test)"; exit 1; }
failed=0 pages=0
for page in "$dir"/*.[1-9] "$dir"/*/*.[1-9]; do
  [[ -e $page ]] || continue
  pages=$((pages + 1))
  name=$(basename "${page%.*}")
  warnings=$(groff -ww -b -man -Tutf8 "$page" 2>&1 > /dev/null)
  text=$(groff -man -Tutf8 -P-cbou "$page" 2> /dev/null)
  if [[ -n $warnings ]]; then
    echo "FAIL $page: groff warns:"; echo "$warnings"; failed=1
  fi
  if ! grep -qE "^ *$name +- " <<< "$text"; then
    echo "FAIL $page: the rendered page has no line \"$name - ...\""; failed=1
  fi
  if LC_ALL=C grep -n '[^ -~]' "$page"; then
    echo "FAIL $page: bytes beyond ASCII (lines above)"; failed=1
  fi
done
((pages == 8)) || { echo "FAIL: expected 8 manual pages (4 English, 4 German) in $dir, found $pages"; failed=1; }
((failed)) || echo "$pages manual pages render without warnings"
exit $failed
