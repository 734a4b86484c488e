#!/usr/bin/env bash
# Draws the application icons (a rounded teal tile with a white wave) with ImageMagick. Run once and commit
# the results; the build embeds 32x32.rgba (raw RGBA pixels) as the default window icon.
set -euo pipefail
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

convert -size 256x256 xc:none \
    -fill '#178a8f' -draw 'roundrectangle 8,8 247,247 56,56' \
    -fill none -stroke white -strokewidth 22 -draw 'bezier 48,150 88,80 128,220 168,110' \
    -draw 'line 168,110 208,120' \
    -stroke none -fill white -draw 'circle 96,92 96,108' -draw 'circle 160,92 160,108' \
    "$tmp/base.png"

convert "$tmp/base.png" -resize 32x32 -strip PNG32:32x32.png
convert "$tmp/base.png" -resize 128x128 -strip PNG32:128x128.png
convert "$tmp/base.png" -strip PNG32:128x128@2x.png
convert "$tmp/base.png" -define icon:auto-resize=256,128,64,48,32,16 icon.ico
convert 32x32.png -depth 8 RGBA:32x32.rgba

# icns: the magic, the total length, then typed PNG entries (ic07 128 px, ic08 256 px), lengths big-endian.
entry() { printf '%s' "$1"; printf '%08x' $(($(stat -c %s "$2") + 8)) | xxd -r -p; cat "$2"; }
{ entry ic07 128x128.png; entry ic08 128x128@2x.png; } >"$tmp/entries"
{ printf 'icns'; printf '%08x' $(($(stat -c %s "$tmp/entries") + 8)) | xxd -r -p; cat "$tmp/entries"; } >icon.icns
