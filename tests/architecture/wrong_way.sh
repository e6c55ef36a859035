#!/bin/bash
# The include check on a copy of the sources with four includes the wrong
# way, one of them in a component's subfolder: it must name each of them and
# fail, and pass on the copy as it was.
set -uo pipefail
check=$1 components=$2 root=$3 widgets=$4
copy="$TMPDIR/tree"
while IFS=';' read -r _ dirs _; do
  for dir in $dirs; do
    mkdir -p "$copy/$dir"
    cp "$root/$dir"/*.cpp "$root/$dir"/*.h "$copy/$dir"/
  done
done <"$components"

if ! "$check" "$components" "$copy" "$widgets" >"$TMPDIR/clean.txt"; then
  echo "FAIL: the unchanged copy does not pass"; cat "$TMPDIR/clean.txt"; exit 1
fi

printf '#include "znlib_msg.h"\n' >>"$copy/library/core/znlib_str.cpp"
printf '#include "tfovk431.h"\n' >>"$copy/chart/chartaxis.h"
printf '#include "znlib_translator.h"\n' >>"$copy/measure/device/vkreplies.cpp"
printf '#include "tfovk431.h"\n' >>"$copy/library/dialogs/settingseditor/znlib_paramtree.cpp"

"$check" "$components" "$copy" "$widgets" >"$TMPDIR/out.txt"
status=$?
cat "$TMPDIR/out.txt"
[[ $status -eq 1 ]] || { echo "FAIL: status $status, expected 1"; exit 1; }
for expected in \
  "library/core/znlib_str.cpp includes znlib_msg.h of library_dialogs (library/dialogs), which library_core does not use" \
  "chart/chartaxis.h includes tfovk431.h of measure_windows (measure/windows), which chart does not use" \
  "measure/device/vkreplies.cpp reaches a Qt Widgets header (znlib_translator.h -> <QDialog>), but measure_device has no widgets" \
  "library/dialogs/settingseditor/znlib_paramtree.cpp includes tfovk431.h of measure_windows (measure/windows), which library_dialogs does not use"; do
  grep -qxF "$expected" "$TMPDIR/out.txt" || { echo "FAIL: missing: $expected"; exit 1; }
done
echo "every include the wrong way was named"
