#!/usr/bin/env bash
# The include ladder of src/ holds, and the check fails on each kind of upward include planted in
# a copy of the tree. Usage: check_layers_test.sh PROJECT_ROOT
set -euo pipefail
root=$1
check=$root/scripts/check-layers
"$check" "$root/src"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# file of the copy | the line planted at its top
plants=(
  'model/ContactFlags.h|#include "stats/Records.h"'
  'model/CollisionModel.cpp|#include "run/SimulationRun.h"'
  'stats/Intervals.cpp|#include "run/RunDefaults.h"'
  'stats/Records.h|#include "ui/SimulationWindow.h"'
  'run/SimulationRun.cpp|#include "painters/Canvas.h"'
  'run/SimulationRun.h|#include <QString>'
  'painters/Canvas.h|#include "ui/PaintBox.h"'
  'batch/Runner.cpp|#include "ui/SimulationWindow.h"'
  'painters/ChartPainters.cpp|#include <QString>'
  'painters/RgbaCanvas.h|#include <QColor>'
  'web/Exports.cpp|#include <QImage>'
  'web/WebRun.h|#include "ui/PaintBox.h"'
  'run/SimulationRun.cpp|#include "report/Summary.h"'
  'report/Summary.cpp|#include "batch/Runner.h"'
  'report/Writers.h|#include "ui/SimulationWindow.h"'
  'report/Fit.h|#include <QString>'
  'page/SimulationPage.h|#include "painters/PixelCanvas.h"'
  'page/SimulationPage.cpp|#include <QLocale>'
  'page/SimulationPage.h|#include "report/Summary.h"'
  'batch/Runner.cpp|#include "page/SimulationPage.h"'
  'painters/ChartPainters.h|#include "page/SimulationPage.h"'
)
for plant in "${plants[@]}"; do
  file=${plant%%|*}
  line=${plant#*|}
  rm -rf "$scratch/src"
  cp -r "$root/src" "$scratch/src"
  sed -i "1i $line" "$scratch/src/$file"
  if "$check" "$scratch/src" 2>/dev/null; then
    echo "check-layers passed with '$line' planted in $file" >&2
    exit 1
  fi
done
echo "include ladder holds; ${#plants[@]} planted upward includes caught"
