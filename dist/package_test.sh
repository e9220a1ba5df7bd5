#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the .deb from the build, unpacks it into a scratch folder and plays a
# short headless game through the unpacked periwoxs command, with a play folder
# of its own: the folder is made, the game hands over to the companion, exit 0.
# Then the player's SPEED stays, a changed companion is put back, a moved tree
# still runs, a folder in the companion's place is refused without a copy
# put into it, and a play folder that cannot be made is one clear line.
# Before that, what a distribution looks for: the games layout, stripped
# programs, the copyright file and changelog, one version everywhere, no
# placeholder names and no trace of the build's folders, and the same bytes
# when the same build is packed again later.
#
#   package_test.sh BUILD_DIR SOURCE_DIR APP_ID [sanitized]
#
# A sanitized build's programs name their source files as the compiler was
# given them (the sanitizers' reports carry them), so only the other builds
# are checked for the build's folders.
set -u
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
app_id=$3
sanitized=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build_dir/CPackConfig.cmake" -B "$work/out" >cpack.log 2>&1 || fail "cpack: $(cat cpack.log)"
debs=("$work"/out/periwoxs_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single periwoxs_*.deb: $(ls out)"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libpng libssl libstdc++6 libc6; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

dpkg-deb -x "$deb" root || fail "dpkg-deb -x failed"
game_dir=usr/lib/games/periwoxs
doc_dir=usr/share/doc/periwoxs
for file in usr/games/periwoxs $game_dir/periwoxs $game_dir/CREDIT.EXE $game_dir/SPEED \
  "usr/share/applications/$app_id.desktop" "usr/share/metainfo/$app_id.metainfo.xml" \
  usr/share/man/man6/periwoxs.6.gz usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/periwoxs.png \
  $doc_dir/copyright $doc_dir/changelog.gz; do
  [ -s "root/$file" ] || fail "the package has no $file"
done
[ -x root/usr/games/periwoxs ] || fail "usr/games/periwoxs is not executable"
for program in periwoxs CREDIT.EXE; do
  file -b "root/$game_dir/$program" | grep -q ', stripped' || fail "$program is not stripped: $(file -b "root/$game_dir/$program")"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' root/$doc_dir/copyright ||
  fail "the copyright file is not in the machine-readable format"
grep -q 'public domain' root/$doc_dir/copyright || fail "the copyright file does not state the glyphs' origin"

# One version: the changelog's, in the package, its changelog, the metainfo
# and --version.
version=$(dpkg-parsechangelog -l "$source_dir/dist/changelog" -SVersion) || fail "dpkg-parsechangelog failed"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), changelog $version"
gunzip -c root/$doc_dir/changelog.gz >changelog || fail "changelog.gz does not unpack"
cmp -s changelog "$source_dir/dist/changelog" || fail "the installed changelog is not dist/changelog"
grep -qF "<release version=\"$version\" date=\"$(date -u -d "$(dpkg-parsechangelog -l changelog -SDate)" +%F)\"/>" \
  "root/usr/share/metainfo/$app_id.metainfo.xml" || fail "the metainfo's release is not $version of the changelog's day"
XDG_DATA_HOME="$work/version-data" root/usr/games/periwoxs --version >version.txt 2>&1 || fail "--version: $(cat version.txt)"
[ "$(head -n 1 version.txt)" = "periwoxs $version" ] || fail "--version says: $(cat version.txt)"

# Real names, and nothing of the folders the build ran in.
gunzip -c root/usr/share/man/man6/periwoxs.6.gz >manual.txt
for file in $(find root -type f ! -name '*.gz' ! -name '*.png') manual.txt changelog; do
  if grep -qaiE '[a-z0-9]\.example\b|\bexample\.[a-z]' "$file"; then
    fail "${file#root/} names a placeholder: $(grep -aioE '[a-z0-9.]*\.?example\.?[a-z.]*' "$file" | head -n 3)"
  fi
  [ -z "$sanitized" ] || continue
  for folder in "$build_dir" "$source_dir"; do
    ! grep -qaF "$folder" "$file" || fail "${file#root/} holds the build's folder $folder"
  done
done

# Packing the same build again a moment later (its staged files have newer
# times) gives the same bytes.
sleep 1
cpack --config "$build_dir/CPackConfig.cmake" -B "$work/again" >cpack.log 2>&1 || fail "cpack again: $(cat cpack.log)"
cmp -s "$deb" "$work/again/$(basename "$deb")" || fail "packing again gave other bytes"

cat >game.script <<'SCRIPT'
@askPlayerCount+100 key 1
@rollPlayer1Die+300 snapshot board
+1 key Esc
@playAgainWait+100 key n
@handOff+200 key Space
SCRIPT

# Runs the unpacked command from the scratch folder, with relative file names.
play() {
  local tree=$1
  rm -f trace.txt board.png told.txt
  XDG_DATA_HOME="$work/data" "$tree/usr/games/periwoxs" --headless --script game.script --trace trace.txt \
    --narration told.txt >stdout.txt 2>stderr.txt
  status=$?
}

play root
[ "$status" = 0 ] || fail "status $status: $(cat stderr.txt)"
[ ! -s stderr.txt ] || fail "unexpected messages: $(cat stderr.txt)"
grep -qP '^\d+\texec\tCREDIT.EXE$' trace.txt || fail "no hand-off to the companion: $(cat trace.txt)"
[ "$(tail -n 1 trace.txt | cut -f2-)" = "$(printf 'end\t0')" ] || fail "last trace line: $(tail -n 1 trace.txt)"
[ -s board.png ] || fail "no snapshot in the folder the command was started in"
grep -q "Thank you for playing" told.txt || fail "the narration is not in the folder the command was started in"
play_dir=$work/data/periwoxs
# A name that starts with "-" is the starting folder's file too.
XDG_DATA_HOME="$work/data" root/usr/games/periwoxs --headless --script game.script --trace -dash.txt \
  >stdout.txt 2>stderr.txt || fail "--trace -dash.txt: $(cat stderr.txt)"
[ -s ./-dash.txt ] && [ ! -e "$play_dir/-dash.txt" ] || fail "--trace -dash.txt was not written where the command started"
cmp -s "$play_dir/SPEED" root/$game_dir/SPEED || fail "the play folder has no default SPEED"
cmp -s "$play_dir/CREDIT.EXE" root/$game_dir/CREDIT.EXE || fail "the play folder has no companion"
[ -x "$play_dir/CREDIT.EXE" ] || fail "the companion in the play folder is not executable"

# The player's SPEED stays; a companion that differs is replaced. The tree
# runs from wherever it is moved.
echo 0 >"$play_dir/SPEED"
echo "not the companion" >"$play_dir/CREDIT.EXE"
mv root moved
play moved
[ "$status" = 0 ] || fail "the moved tree: status $status: $(cat stderr.txt)"
[ "$(cat "$play_dir/SPEED")" = 0 ] || fail "the player's SPEED was overwritten"
cmp -s "$play_dir/CREDIT.EXE" moved/$game_dir/CREDIT.EXE || fail "the changed companion was not replaced"
grep -qP '^\d+\texec\tCREDIT.EXE$' trace.txt || fail "the moved tree did not hand over: $(cat trace.txt)"

# A folder named CREDIT.EXE in the play folder: one line naming the command
# and the folder, at every start, and nothing copied into it. A companion
# missing while the game runs is looked for in the play folder, and the
# message does not send the player to a build.
mv "$play_dir/CREDIT.EXE" companion.saved && mkdir "$play_dir/CREDIT.EXE"
for _ in 1 2; do
  play moved
  [ "$status" = 1 ] || fail "a folder named CREDIT.EXE: status $status, not 1: $(cat stderr.txt)"
  [ "$(wc -l <stderr.txt)" = 1 ] && grep -qF "periwoxs: $play_dir/CREDIT.EXE is a folder" stderr.txt ||
    fail "the message for a folder named CREDIT.EXE: $(cat stderr.txt)"
done
[ -z "$(ls -A "$play_dir/CREDIT.EXE")" ] || fail "copies went into the folder named CREDIT.EXE: $(ls -A "$play_dir/CREDIT.EXE")"
rmdir "$play_dir/CREDIT.EXE" && mv companion.saved "$play_dir/CREDIT.EXE"
rm "$play_dir/SPEED"
(cd "$play_dir" && "$work/moved/$game_dir/periwoxs" --headless --script "$work/game.script" >"$work/stdout.txt" 2>"$work/stderr.txt")
grep -qF "SPEED is not in $play_dir" stderr.txt || fail "no word of the missing SPEED: $(cat stderr.txt)"
! grep -qF "make play" stderr.txt || fail "the installed game names make play: $(cat stderr.txt)"
echo 0 >"$play_dir/SPEED"

# A play folder that cannot be made.
: >blocker
XDG_DATA_HOME="$work/blocker" moved/usr/games/periwoxs --headless >stdout.txt 2>stderr.txt
status=$?
[ "$status" != 0 ] || fail "no failure status when the play folder cannot be made"
[ "$(wc -l <stderr.txt)" = 1 ] && grep -q "^periwoxs: cannot make the play folder $work/blocker/periwoxs: " stderr.txt ||
  fail "the message for a play folder that cannot be made: $(cat stderr.txt)"
exit 0
