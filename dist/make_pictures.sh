#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the desktop pictures from the game's own screens: plays
# dist/pictures.script headless with the built programs, then cuts the icons
# and scales the screenshots with ImageMagick.
#
#   make_pictures.sh RUN_DIR SOURCE_DIR OUT_DIR IMAGEMAGICK ICON_SIZE...
#
# OUT_DIR receives icons/<N>x<N>/periwoxs.png for every icon size and
# screenshots/{board,title,again}.png (4:3, 1280 x 960).
set -euo pipefail

run_dir=$1
source_dir=$2
out_dir=$3
convert=$4
shift 4
icon_sizes=("$@")

# The icon's source (see dist/icon.source): the snapshot, the crop, and the
# square it is filled out to.
icon_value() {
  sed -n "s/^$1 //p" "$source_dir/dist/icon.source"
}
icon_snapshot=$(icon_value snapshot)
icon_crop=$(icon_value crop)
icon_square=$(icon_value square)
board_blue='#0000AA'
# One page pixel is 4/3 * 350/640 as tall as it is wide on the 4:3 monitor.
aspect=137.142857%

fail() {
  echo "make_pictures: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$run_dir/periwoxs" "$run_dir/CREDIT.EXE" "$source_dir/apps/SPEED" "$work/"
mkdir "$work/shots"
(cd "$work" && ./periwoxs --headless --script "$source_dir/dist/pictures.script" --time 10:00:00.00 \
  --snapshot-dir shots >stdout.txt 2>stderr.txt) || fail "the scripted game failed: $(cat "$work/stderr.txt")"
for shot in title board again "$icon_snapshot"; do
  [ -s "$work/shots/$shot.png" ] || fail "the scripted game made no $shot snapshot"
done

# Reproducible PNGs: no dates or other text chunks.
png_out=(-strip -define 'png:exclude-chunks=date,time')

mkdir -p "$out_dir/icons" "$out_dir/screenshots"
# The crop filled out to the square with board blue, page pixels scaled up
# whole (sharp edges), stretched to the monitor's shape, then scaled down to
# each size.
side=$((8 * ${icon_square%%x*}))
"$convert" "$work/shots/$icon_snapshot.png" -crop "$icon_crop" +repage -background "$board_blue" -gravity center \
  -extent "$icon_square" -scale 800% -resize "100%x$aspect!" -extent "${side}x$side" "$work/icon.png"
for size in "${icon_sizes[@]}"; do
  mkdir -p "$out_dir/icons/${size}x$size"
  "$convert" "$work/icon.png" -filter Box -resize "${size}x$size!" "${png_out[@]}" \
    "$out_dir/icons/${size}x$size/periwoxs.png"
done

# The screenshots as the player sees them: 4:3 at 1280 x 960.
for shot in board title again; do
  "$convert" "$work/shots/$shot.png" -scale 200%x300% -filter Box -resize '1280x960!' "${png_out[@]}" \
    "$out_dir/screenshots/$shot.png"
done
