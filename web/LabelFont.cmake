# The labels' font family, as the frame composition names it, and the files
# of that family installed on this machine.
file(STRINGS ${PROJECT_SOURCE_DIR}/frame/Frame.h family_line REGEX "kLabelFontFamily = \"")
string(REGEX REPLACE ".*kLabelFontFamily = \"([^\"]+)\".*" "\\1" HOPWICK_LABEL_FONT_FAMILY "${family_line}")
if(HOPWICK_LABEL_FONT_FAMILY STREQUAL "")
  message(FATAL_ERROR "No kLabelFontFamily in frame/Frame.h")
endif()

# The file of the family's `weight` (regular or bold) into `out`; fontconfig
# would quietly offer another family, so the family is checked.
function(hopwick_label_font_file weight out)
  execute_process(COMMAND ${FC_MATCH} -f "%{family}\n%{file}" "${HOPWICK_LABEL_FONT_FAMILY}:${weight}"
    OUTPUT_VARIABLE match RESULT_VARIABLE failed)
  string(REPLACE "\n" ";" match "${match}")
  list(GET match 0 families)
  list(GET match 1 file)
  string(REPLACE "," ";" families "${families}")
  if(failed OR NOT HOPWICK_LABEL_FONT_FAMILY IN_LIST families)
    message(FATAL_ERROR "The font \"${HOPWICK_LABEL_FONT_FAMILY}\" (${weight}) is not installed")
  endif()
  set(${out} ${file} PARENT_SCOPE)
endfunction()

# The licence of the Debian package that installed `font`, written to `out`
# with the full text of every common licence it refers to (a visitor of the
# page has no /usr/share/common-licenses).
function(hopwick_font_licence font out)
  execute_process(COMMAND dpkg-query -S ${font} OUTPUT_VARIABLE owner RESULT_VARIABLE failed)
  string(REGEX REPLACE ":.*" "" package "${owner}")
  set(licence /usr/share/doc/${package}/copyright)
  if(failed OR NOT EXISTS ${licence})
    message(FATAL_ERROR "No licence found for ${font}")
  endif()
  file(READ ${licence} text)
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]+" common "${text}")
  list(REMOVE_DUPLICATES common)
  foreach(file IN LISTS common)
    string(REGEX REPLACE "[.]$" "" file "${file}")
    file(READ ${file} full)
    string(APPEND text "\n\n---- ${file} ----\n\n${full}")
  endforeach()
  file(WRITE ${out} "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence} ${common})
endfunction()
