# Writes the page into the site with a modulepreload link for each module of its JavaScript, so
# that the browser fetches them all at once rather than main.mjs first and its imports only once
# it has read it.
#   cmake -DTEMPLATE=page/index.html -DOUTPUT=site/index.html "-DMODULES=a.mjs,b.mjs" -P preload.cmake
file(READ ${TEMPLATE} _page)
string(FIND "${_page}" "</head>" _head_end)
if(_head_end EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no </head> to put the module links before")
endif()
string(REPLACE "," ";" _modules "${MODULES}")
set(_links "")
foreach(_module IN LISTS _modules)
  string(APPEND _links "<link rel=\"modulepreload\" href=\"${_module}\">\n")
endforeach()
string(REPLACE "</head>" "${_links}</head>" _page "${_page}")
file(WRITE ${OUTPUT} "${_page}")
