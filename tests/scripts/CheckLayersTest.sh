#!/usr/bin/env bash
# The layer check and the include folders, each shown refusing what it is for.
# 1. A small tree where every folder sees every other one, so that only the
#    check can refuse: each spelling of an upward include, a circle of three
#    headers, two units that use each other and Qt where it is not allowed.
# 2. The real build's include folders: a forbidden include does not compile.
# Usage: CheckLayersTest.sh BUILD
set -uo pipefail
build=$(realpath "$1")
check=$(realpath "$(dirname "$0")/../../scripts/check-layers.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

tree=$work/tree
mkdir -p "$tree"/{platform,slice,kerf/desktop}
put() { printf '%b' "$2" >"$tree/$1"; }
put CMakeLists.txt 'cmake_minimum_required(VERSION 3.25)\nproject(Layers CXX)
set(CMAKE_CXX_STANDARD 20)\nfind_package(Qt6 REQUIRED COMPONENTS Widgets)
include_directories(${CMAKE_SOURCE_DIR})
add_library(platform STATIC platform/Circle.cpp platform/UsesQt.cpp)
add_library(slice STATIC slice/Dotted.cpp slice/Angled.cpp slice/Indented.cpp slice/Spaced.cpp slice/Digest.cpp slice/Script.cpp)
add_library(desktop STATIC kerf/desktop/UsesWidgets.cpp)
add_library(kerf STATIC kerf/MainWindow.cpp)
target_link_libraries(platform PRIVATE Qt6::Widgets)
target_link_libraries(desktop PRIVATE Qt6::Widgets)\n'
put kerf/MainWindow.h '#pragma once\nstruct MainWindow {};\n'
put kerf/MainWindow.cpp '#include "MainWindow.h"\n#include "slice/Digest.h"\n'
put slice/Dotted.cpp '#include "../kerf/MainWindow.h"\n'
put slice/Angled.cpp '#include <kerf/MainWindow.h>\n'
put slice/Indented.cpp '    #include "kerf/MainWindow.h"\n'
put slice/Spaced.cpp '# include "kerf/MainWindow.h"\n'
put platform/First.h '#pragma once\n#include "Second.h"\n'
put platform/Second.h '#pragma once\n#include "Third.h"\n'
put platform/Third.h '#pragma once\n#include "First.h"\n'
put platform/Circle.cpp '#include "First.h"\n'
put platform/UsesQt.cpp '#include <QtCore/QString>\n'
put kerf/desktop/UsesWidgets.cpp '#include <QtCore/QString>\n#include <QtWidgets/QWidget>\n'
put slice/Digest.h '#pragma once\nint digest();\n'
put slice/Script.h '#pragma once\nint script();\n'
put slice/Digest.cpp '#include "Digest.h"\n#include "Script.h"\nint digest() { return 1; }\n'
put slice/Script.cpp '#include "Script.h"\n#include "Digest.h"\nint script() { return digest(); }\n'

if ! timeout 120 cmake -S "$tree" -B "$work/build" -G Ninja >"$work/log" 2>&1 ||
   ! timeout 120 cmake --build "$work/build" -j4 >>"$work/log" 2>&1; then
  cat "$work/log"
  fail "the small tree does not build"
fi
timeout 60 bash "$check" "$work/build" >"$work/out" 2>&1
status=$?
cat "$work/out"
[[ $status -eq 1 ]] || fail "the check ended with $status, not 1"
while IFS= read -r expected; do
  grep -qE "$expected" "$work/out" || fail "not reported: $expected"
done <<'EOF'
slice/Dotted.cpp reads kerf/MainWindow.h, above slice/
slice/Angled.cpp reads kerf/MainWindow.h, above slice/
slice/Indented.cpp reads kerf/MainWindow.h, above slice/
slice/Spaced.cpp reads kerf/MainWindow.h, above slice/
platform/First.h and platform/Second.h include each other
platform/First.h and platform/Third.h include each other
platform/Second.h and platform/Third.h include each other
^    slice/(Digest|Script)$
platform/UsesQt.cpp reads .*/QtCore/.* \(platform/ may not use QtCore\)
kerf/desktop/UsesWidgets.cpp reads .*/QtWidgets/.* \(kerf/desktop/ may not use QtWidgets\)
EOF
grep -q 'kerf/MainWindow.cpp reads' "$work/out" && fail "a downward include was reported"
grep -q 'UsesWidgets.cpp reads .*/QtCore/' "$work/out" && fail "QtCore was refused to kerf/desktop/"

# target, include line, whether it compiles with that target's flags
while IFS='|' read -r target line expected; do
  object=$(ninja -C "$build" -t deps | grep -m1 -oE "^[^ ]*/$target\.dir/[^ ]*\.o")
  [[ -n "$object" ]] || { fail "no unit of $target in $build"; continue; }
  printf '%s\n' "$line" >"$work/probe.cpp"
  command=$(ninja -C "$build" -t commands -s "$object" |
    sed -E 's/^[^ ]*ccache //; s/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ -c [^ ]+$//')
  if (cd "$build" && timeout 60 bash -c "$command -E -o /dev/null '$work/probe.cpp'") >/dev/null 2>&1; then
    result=compiles
  else
    result=refused
  fi
  [[ $result == "$expected" ]] || fail "$target with $line: $result, expected $expected"
done <<'EOF'
kerf_platform|#include "platform/Paths.h"|compiles
kerf_platform|#include "slice/Script.h"|refused
kerf_slice|#include "slice/Script.h"|compiles
kerf_slice|#include "kerf/MainWindow.h"|refused
kerf_slice|#include <kerf/MainWindow.h>|refused
kerf_slice|#include "widgets/MessageBoxes.h"|refused
kerf_widgets|#include "slice/Script.h"|refused
kerf_desktop|#include <QtCore/QString>|compiles
kerf_desktop|#include <QString>|compiles
kerf_desktop|#include <QtWidgets/QWidget>|refused
kerf_desktop|#include <QWidget>|refused
kerf_desktop|#include <QtGui/QIcon>|refused
kerf_desktop|#include "kerf/MainWindow.h"|refused
upkeep_app|#include "kerf/MainWindow.h"|refused
upkeep_app|#include "slice/Script.h"|refused
kerf_app|#include "upkeep/UpdateWizard.h"|refused
EOF

((failed)) && exit 1
echo "ok"
