#!/usr/bin/env bash
# Builds Quartivo (Release) and starts it in a roster folder ($HOME/Quartivo unless given).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/Quartivo}"
"$here/scripts/ensure-deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$here/build" --target quartivo quar_ini -j"$(nproc)"
mkdir -p "$folder"
[ -f "$folder/QUAR.INI" ] || cp "$here/build/QUAR.INI" "$folder/QUAR.INI"
# QUAR.CFG remembers the user's roster: never replaced once it exists.
[ -f "$folder/QUAR.CFG" ] || printf '"","","",""\r\n' > "$folder/QUAR.CFG"
cd "$folder"
exec "$here/build/src/quartivo"
