# Finishes the site folder once its other files are built (cmake -P):
#   -DSITE=folder -DFILES="a;b;..." (its files, but these two)
#   -DPAGE=index.html -DWORKER=sw.js (their sources)
#   -DHOPWICK_LABEL_FONT_FAMILY=family (the labels' face, for the page's head)
# The page learns the module's size for its progress bar; the worker learns
# the files to keep and a version made of their contents. Anything else in
# the folder is a leftover of an earlier build, and goes.
cmake_minimum_required(VERSION 3.25)

file(SIZE ${SITE}/hopwick.wasm HOPWICK_MODULE_BYTES)
configure_file(${PAGE} ${SITE}/index.html @ONLY)

set(kept index.html ${FILES})
set(hashes "")
set(names "")
foreach(file IN LISTS kept)
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes "${hash} ${file}\n")
  list(APPEND names "\"${file}\"")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 HOPWICK_SITE_VERSION)
list(JOIN names ", " HOPWICK_SITE_FILES)
configure_file(${WORKER} ${SITE}/sw.js @ONLY)

file(GLOB_RECURSE present RELATIVE ${SITE} LIST_DIRECTORIES false ${SITE}/*)
list(REMOVE_ITEM present sw.js ${kept})
foreach(leftover IN LISTS present)
  file(REMOVE ${SITE}/${leftover})
endforeach()
