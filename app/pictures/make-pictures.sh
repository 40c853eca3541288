#!/usr/bin/env bash
# Draws the window's own pictures with ImageMagick. The results are committed; run this again only to
# change them.
set -euo pipefail
cd "$(dirname "$0")"

# Background of the main panel (668 x 378): a quiet light-blue wash with a soft band.
convert -size 668x378 gradient:'#FBFDFF-#D6E6F8' \
  \( -size 668x378 xc:none -fill 'rgba(255,255,255,0.35)' -draw 'polygon 300,0 460,0 200,378 40,378' -blur 0x30 \) \
  -composite -strip -quality 82 -sampling-factor 4:2:0 back.jpg

# The maker's logo (220 x 48).
convert -size 220x48 xc:none \
  -fill '#004F9D' -draw 'roundrectangle 2,6 38,42 8,8' \
  -fill white -font DejaVu-Sans-Bold -pointsize 24 -draw "text 10,33 'C'" \
  -fill '#004F9D' -font DejaVu-Sans-Bold -pointsize 24 -draw "text 46,30 'CORVANE'" \
  -fill '#5A6E85' -font DejaVu-Sans -pointsize 10 -draw "text 48,43 'box updater'" \
  -strip PNG32:logo.png

# The LED-box brand logo (220 x 48).
convert -size 220x48 xc:none \
  -fill '#E39B12' -draw 'circle 20,24 20,6' \
  -fill white -draw 'circle 20,24 20,14' \
  -fill '#E39B12' -draw 'circle 20,24 20,19' \
  -fill '#3C3C3C' -font DejaVu-Sans-Bold -pointsize 22 -draw "text 46,30 'LUMORAINE'" \
  -fill '#7A7A7A' -font DejaVu-Sans -pointsize 10 -draw "text 48,43 'LED lighting'" \
  -strip PNG32:quib.png

# List icons (16 x 16): a file, a folder and a link.
convert -size 16x16 xc:none -fill white -stroke '#5A6E85' -draw 'polygon 3,1 10,1 13,4 13,14 3,14' \
  -stroke none -fill '#004F9D' -draw 'rectangle 5,6 11,7' -draw 'rectangle 5,9 11,10' -strip PNG32:file.png
convert -size 16x16 xc:none -fill '#E8B64A' -stroke '#A57A1C' -draw 'polygon 1,3 6,3 7,5 14,5 14,13 1,13' \
  -strip PNG32:folder.png
convert -size 16x16 xc:none -fill none -stroke '#004F9D' -strokewidth 2 \
  -draw 'roundrectangle 1,5 8,11 3,3' -draw 'roundrectangle 7,5 14,11 3,3' -strip PNG32:link.png
