# The resources of a Windows program: the icon (window/pictures/sealwick.svg,
# drawn at its sizes by rsvg-convert and put together by icotool at build
# time), the version information and the application manifest
# (packaging/windows/).
#
#   sealwick_windows_resources(TARGET "Description")
#
# TARGET may be defined in any folder of the build.
set(SEALWICK_WINDOWS_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows)

function(sealwick_windows_resources target description)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  find_program(ICOTOOL icotool REQUIRED)
  set(out ${CMAKE_BINARY_DIR}/windows-resources/${target})
  set(svg ${PROJECT_SOURCE_DIR}/window/pictures/sealwick.svg)

  # Small sizes as bitmaps, 256 px as PNG, as Windows' own icons are.
  set(small)
  set(commands)
  foreach(size 16 20 24 32 40 48 64 256)
    list(APPEND commands COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${out}/${size}.png ${svg})
    if(NOT size EQUAL 256)
      list(APPEND small ${out}/${size}.png)
    endif()
  endforeach()
  add_custom_command(OUTPUT ${out}/sealwick.ico
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
    ${commands}
    COMMAND ${ICOTOOL} --create --output=${out}/sealwick.ico ${small} --raw=${out}/256.png
    DEPENDS ${svg}
    COMMENT "Drawing the icon of ${target}")
  add_custom_target(${target}_icon DEPENDS ${out}/sealwick.ico)

  get_target_property(file ${target} OUTPUT_NAME)
  if(NOT file)
    set(file ${target})
  endif()
  set(SEALWICK_RESOURCE_NAME ${file})
  set(SEALWICK_RESOURCE_FILE ${file}.exe)
  set(SEALWICK_RESOURCE_DESCRIPTION "${description}")
  set(SEALWICK_RESOURCE_ICON ${out}/sealwick.ico)
  set(SEALWICK_RESOURCE_MANIFEST ${out}/${file}.manifest)
  set(SEALWICK_RESOURCE_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(SEALWICK_RESOURCE_VERSIONC ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  configure_file(${SEALWICK_WINDOWS_RESOURCES_DIR}/sealwick.manifest.in ${SEALWICK_RESOURCE_MANIFEST} @ONLY)
  configure_file(${SEALWICK_WINDOWS_RESOURCES_DIR}/sealwick.rc.in ${out}/${file}.rc @ONLY)

  target_sources(${target} PRIVATE ${out}/${file}.rc)
  add_dependencies(${target} ${target}_icon)
  # windres names no dependencies: the resources are compiled again when
  # the icon or the manifest changes.
  get_target_property(target_dir ${target} SOURCE_DIR)
  set_source_files_properties(${out}/${file}.rc DIRECTORY ${target_dir} PROPERTIES
    OBJECT_DEPENDS "${out}/sealwick.ico;${SEALWICK_RESOURCE_MANIFEST}")
endfunction()
