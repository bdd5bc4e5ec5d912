#!/usr/bin/env bash
# Fills each benchmark instance with the program's command line and scores the filled roster
# apart from the program (score_instance.py reads the exported cells against the instance).
# Usage: bench/fill_check.sh BUILD_DIR SECONDS INSTANCE...
set -euo pipefail
build="$1"; seconds="$2"; shift 2
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/QUAR.INI" "$work/"
printf '%-12s %8s %12s %12s %8s\n' instance seconds "fill says" independent broken
for instance in "$@"; do
  name="$(basename "$instance" .txt)"
  roster="$work/$name.MDB"
  "$build/bench/rostering" read "$instance" -o "$roster" >/dev/null
  days="$(grep -v '^#' "$instance" | grep -A1 SECTION_HORIZON | tail -1 | tr -d '[:space:]')"
  last="$(date -d "2027-01-04 + $((days - 1)) days" +%F)"
  said="$("$build/src/quartivo" fill --from 2027-01-04 --to "$last" --seconds "$seconds" "$roster" | grep -i after || true)"
  "$build/src/quartivo" export --format csv --from 2027-01-04 --to "$last" "$roster" -o "$work/$name.csv"
  set +e
  scored="$(/usr/bin/python3 "$here/score_instance.py" "$instance" "$work/$name.csv")"
  set -e
  printf '%-12s %8s %12s %12s %8s\n' "$name" "$seconds" "$(grep -o '[0-9]\+' <<<"$said" | head -1)" \
    "$(sed -n 's/^score //p' <<<"$scored")" "$(sed -n 's/^broken //p' <<<"$scored")"
done
