#!/usr/bin/env bash
# Plants includes in a copy of src/ and checks that scripts/check-layers refuses
# every one that breaks the layers, lets the allowed ones pass, and passes the
# tree as it is.
# usage: check-layers_test.sh [--qtcore DIR]   (handed on to the check)
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
check=("$root/scripts/check-layers" "$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/src" "$work/src"

failed=0
fail() { echo "FAIL: $*"; failed=1; }

if ! out=$(bash "${check[@]}" "$root/src" 2>&1); then
  fail "the tree itself is refused:"; echo "$out"
fi

# file | include line | expected: refused or passes
cases=(
  'dialogs/FAbout.cpp|#include <table/FMorlek.h>|refused'
  'players/FHelp.cpp|#include "platform/../table/FMorlek.h"|refused'
  'dialogs/FAbout.cpp|#  include "../table/FMorlek.h"|refused'
  'core/options.cpp|#include <sqlcipher/sqlite3.h>|refused'
  'core/options.cpp|#include "sqlite3.h"|refused'
  'media/modSoundLib.cpp|#include <fluidsynth.h>|refused'
  'table/FMorlek_game.cpp|#include <SDL2/SDL.h>|refused'
  'promo/FWantMore.cpp|#include "SDL.h"|refused'
  'core/dbaccess.cpp|#include <nettle/pbkdf2.h>|refused'
  'players/topten.cpp|#include <openssl/evp.h>|refused'
  'media/modSoundLib.h|#include <QMediaPlayer>|refused'
  'table/FMorlek.h|#include <QtMultimedia/QSoundEffect>|refused'
  'main.cpp|#include <QSoundEffect>|refused'
  'rules/deck.cpp|#include <QWidget>|refused'
  'rules/cards.h|#include <QtWidgets/QPushButton>|refused'
  'rules/cards.h|#include <QtCore/../QtGui/QImage>|refused'
  'rules/choice.cpp|#include "platform/files.h"|refused'
  'rules/choice.cpp|#include <unistd.h>|refused'
  'table/FMorlek_menus.cpp|#include "../Main.h"|refused'
  'core/options.cpp|#include "../../tests/support/files.h"|refused'
  'core/options.cpp|#include HEADER|refused'
  'extra/Extra.h|#include <vector>|refused'
  'rules/deck.cpp|#include <QString>|passes'
  'rules/deck.cpp|#include <QtCore/QList>|passes'
  'rules/deck.cpp|#include <cstdint>|passes'
  'rules/deck.cpp|#include "choice.h"|passes'
  'platform/dao.cpp|#include <sqlcipher/sqlite3.h>|passes'
  'platform/sound.cpp|#include <QAudioSink>|passes'
  'core/options.cpp|#include "../rules/deck.h"|passes'
  'table/FMorlek_game.cpp|#include <dialogs/FAbout.h>|passes'
  'main.cpp|#include <table/FMorlek.h>|passes'
)

# Each case alone, in the file it is planted in.
refused=0
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  [ "$expected" = refused ] && refused=$((refused + 1))
  target="$work/src/$file"
  mkdir -p "$(dirname "$target")"
  saved=
  [ -f "$target" ] && { saved="$work/saved"; cp "$target" "$saved"; }
  printf '%s\n' "$line" >>"$target"
  out=$(bash "${check[@]}" "$work/src" "$file" 2>&1); rc=$?
  if [ "$expected" = refused ]; then
    if [ $rc -ne 1 ]; then fail "$file: '$line' passed (exit $rc)"
    elif ! grep -q "^$file:" <<<"$out"; then fail "$file: '$line' refused without naming the file: $out"
    elif [ "$(wc -l <<<"$out")" -ne 1 ]; then fail "$file: '$line' refused more than the planted line: $out"
    fi
  elif [ $rc -ne 0 ]; then
    fail "$file: '$line' refused: $out"
  fi
  if [ -n "$saved" ]; then mv "$saved" "$target"; else rm -f "$target"; fi
done

# All of them at once, found by the walk over the whole tree.
for c in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$c"
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s\n' "$line" >>"$work/src/$file"
done
out=$(bash "${check[@]}" "$work/src" 2>&1)
[ "$(grep -c . <<<"$out")" -eq $refused ] || fail "the whole tree with every case planted: $refused expected, got:"$'\n'"$out"

[ $failed -eq 0 ] && echo "all ${#cases[@]} planted includes judged right"
exit $failed
