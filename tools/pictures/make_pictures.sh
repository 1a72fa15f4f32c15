#!/bin/sh
# Redraws the program's pictures into resources/pictures.
# Needs the Qt development packages that the build uses (tools/setup.sh).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++20 -fPIC -O1 -o "$work/make_pictures" "$here/make_pictures.cpp" $(pkg-config --cflags --libs Qt6Gui)
"$work/make_pictures" "$root/resources/pictures"
