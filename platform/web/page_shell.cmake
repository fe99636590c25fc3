# The page's shell with the panel in it: page_shell.html with @QUILLANE_PANEL@
# replaced by the panel that quillane-setting-texts made.
#   cmake -DPANEL=... -DSHELL=... -DOUTPUT=... -P page_shell.cmake
file(READ "${PANEL}" QUILLANE_PANEL)
configure_file("${SHELL}" "${OUTPUT}" @ONLY)
