# Texts in screenshots, for the end-to-end scripts of both platforms
# (sourced; it defines functions only): the settings dialog's in a
# screenshot of its client area.
# Each box, in dialog units of the shared template (229 x 183), holds a label
# or a control whose text must show dark pixels; a dialog without its
# controls, or one shifted by a frame, fails.

# dark_pixels IMAGE GEOMETRY: the pixels of the part (WxH+X+Y) under a third
# of full brightness, as text draws them on a light face.
dark_pixels() {
    convert "$1" +repage -crop "$2" +repage -colorspace Gray -threshold 33% -negate -format '%[fx:round(mean*w*h)]' info:
}

# missing_dialog_texts IMAGE: the boxes with fewer than 8 dark pixels, as
# "name(dark pixels)" on one line; empty when every text shows.
missing_dialog_texts() {
    local shot=$1 w h box name x y bw bh dark missing=()
    read -r w h < <(convert "$shot" +repage -format '%w %h\n' info:)
    for box in quality:9,9,89,8 zoom:9,21,163,8 lifetime:9,34,150,8 deformation:10,46,151,8 \
        quality-value:177,8,15,8 resolution:9,72,48,15 brightness:9,95,64,8 about:54,114,120,18 \
        colour:183,75,33,10 lighting:162,93,54,10 mail:15,135,84,12 web:123,135,87,12 ok:45,156,50,14 \
        cancel:129,156,50,14; do
        name=${box%%:*}
        IFS=, read -r x y bw bh <<<"${box#*:}"
        dark=$(dark_pixels "$shot" "$((bw * w / 229))x$((bh * h / 183))+$((x * w / 229))+$((y * h / 183))")
        [ "$dark" -ge 8 ] || missing+=("$name($dark)")
    done
    echo "${missing[*]}"
}
