# The window's pictures as PNGs, for a Qt without Qt Svg (the Windows build):
# rsvg-convert draws each SVG of window/pictures/ at build time, at 1, 2 and
# 4 times its own size (NAME@1x.png, NAME@2x.png, NAME@4x.png), and the
# program icon at its pixel sizes (sealwick-SIDE.png), all in the resource
# "pictures" under :/pictures/ of TARGET.
#
#   sealwick_png_pictures(TARGET)
function(sealwick_png_pictures target)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(source ${PROJECT_SOURCE_DIR}/window/pictures)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/png-pictures)
  file(MAKE_DIRECTORY ${out})
  set(pngs)
  foreach(picture lock_closed lock_open screen_lock key_figure)
    foreach(scale 1 2 4)
      set(png ${out}/${picture}@${scale}x.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} --zoom ${scale} --output ${png} ${source}/${picture}.svg
        DEPENDS ${source}/${picture}.svg VERBATIM)
      list(APPEND pngs ${png})
    endforeach()
  endforeach()
  foreach(side 16 32 48 64 128)
    set(png ${out}/sealwick-${side}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${RSVG_CONVERT} --width ${side} --height ${side} --output ${png} ${source}/sealwick.svg
      DEPENDS ${source}/sealwick.svg VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  qt_add_resources(${target} pictures PREFIX /pictures BASE ${out} FILES ${pngs})
  target_compile_definitions(${target} PRIVATE SEALWICK_PNG_PICTURES=1)
endfunction()
