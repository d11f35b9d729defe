# Writes the page: index.html with the setup dialog's generated form in place
# of the @SETUP_DIALOG@ line of the template.
#   cmake -DTEMPLATE=index.html.in -DDIALOG=setup_dialog.html -DOUT=index.html -P write_page.cmake
file(READ "${TEMPLATE}" page)
file(READ "${DIALOG}" dialog)
string(FIND "${page}" "@SETUP_DIALOG@" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${TEMPLATE} has no @SETUP_DIALOG@ line")
endif()
string(REPLACE "@SETUP_DIALOG@" "${dialog}" page "${page}")
file(WRITE "${OUT}.partial" "${page}")
file(RENAME "${OUT}.partial" "${OUT}")
