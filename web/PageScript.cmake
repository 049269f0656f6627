# Joins the page's script from the module's loader and its parts (cmake -P):
#   -DOUTPUT=site/page.js -DLOADER=hopwick.js -DPARTS="a.js;b.js;..." (in their order)
#   -DNAME=value for each @NAME@ the parts name
# The parts are sections of one script, not modules: the join puts them in
# one strict function scope, so that what a part declares at its top level
# (a class, a constant) every part sees, and the page's globals do not. The
# last part starts the page, once all are read. The loader (Emscripten's,
# defining createHopwick) comes first, as it is, outside that function.
cmake_minimum_required(VERSION 3.25)

set(script "\n// The page's script, joined by the build from its parts in web/page/, each\n")
string(APPEND script "// under its name below.\n(() => {\n'use strict';\n")
foreach(part IN LISTS PARTS)
  get_filename_component(name ${part} NAME)
  file(READ ${part} text)
  string(APPEND script "\n// ---- ${name}\n\n${text}")
endforeach()
string(APPEND script "})();\n")

# A name the build does not give would quietly become nothing.
string(REGEX MATCHALL "@[A-Za-z_][A-Za-z0-9_]*@" wanted "${script}")
foreach(name IN LISTS wanted)
  string(REPLACE "@" "" name ${name})
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "The page's script names @${name}@, which the build does not give")
  endif()
endforeach()
string(CONFIGURE "${script}" script @ONLY)
file(READ ${LOADER} loader)
file(WRITE ${OUTPUT} "${loader}${script}")
