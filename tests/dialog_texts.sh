# The settings dialog in screenshots, for the end-to-end scripts of both
# platforms (sourced; it defines functions only). The boxes of its controls
# come from the shared template table, through the resource tool's "boxes"
# (the caller sets $resource_tool to it); each label or control with a text
# must show dark pixels in its box, so that a dialog without its controls,
# or one shifted by a frame, fails.

# dialog_base_units WIDTH HEIGHT: the base units, "X Y" in pixels, of a
# dialog whose client area is WIDTH x HEIGHT pixels.
dialog_base_units() {
    local id kind x y w h title
    read -r id kind x y w h title < <("$resource_tool" boxes)
    echo "$(( ($1 * 4 + w / 2) / w )) $(( ($2 * 8 + h / 2) / h ))"
}

# dialog_boxes BASEX BASEY: the template's controls in pixels, a line each:
# "ID KIND X Y WIDTH HEIGHT TEXT".
dialog_boxes() { "$resource_tool" boxes "$1" "$2" | tail -n +2; }

# dialog_box ID BASEX BASEY: "X Y WIDTH HEIGHT" in pixels of the control ID.
dialog_box() { dialog_boxes "$2" "$3" | awk -v id="$1" '$1 == id { print $3, $4, $5, $6; exit }'; }

# dark_pixels IMAGE GEOMETRY: the pixels of the part (WxH+X+Y) under a third
# of full brightness, as text draws them on a light face.
dark_pixels() {
    convert "$1" +repage -crop "$2" +repage -colorspace Gray -threshold 33% -negate -format '%[fx:round(mean*w*h)]' info:
}

# missing_dialog_texts IMAGE: the texts whose boxes hold fewer than 8 dark
# pixels in a screenshot of the dialog's client area, as "text(dark pixels)",
# comma-separated; empty when every text shows.
missing_dialog_texts() {
    local shot=$1 w h base id kind x y bw bh text dark missing=""
    read -r w h < <(convert "$shot" +repage -format '%w %h\n' info:)
    base=$(dialog_base_units "$w" "$h")
    while read -r id kind x y bw bh text; do
        case $kind in static | button | checkbox) ;; *) continue ;; esac
        [ -n "$text" ] || continue
        dark=$(dark_pixels "$shot" "${bw}x${bh}+${x}+${y}")
        [ "$dark" -ge 8 ] || missing+="${missing:+, }$text($dark)"
    done < <(dialog_boxes $base)
    echo "$missing"
}
