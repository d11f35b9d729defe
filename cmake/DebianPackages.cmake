# Finding the system's libraries, headers and tools so that a missing one
# stops the configuration with the Debian package that provides it.
include_guard(GLOBAL)

# Stops the configuration: WHAT is missing and PACKAGES (one or more, space
# separated) bring it.
function(velmorrow_missing what packages)
  set(noun "package")
  if(packages MATCHES " ")
    set(noun "packages")
  endif()
  message(FATAL_ERROR
    "${what} not found: it comes with the Debian ${noun} ${packages} "
    "(sudo apt-get install ${packages}; ./run.sh and ./test.sh install what they need)")
endfunction()

# pkg_check_modules(PREFIX IMPORTED_TARGET MODULES...) whose failure names PACKAGE.
macro(velmorrow_pkg_modules prefix package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${ARGN})
  if(NOT ${prefix}_FOUND)
    string(REPLACE ";" " " _velmorrow_modules "${ARGN}")
    velmorrow_missing("pkg-config module(s) ${_velmorrow_modules}" "${package}")
  endif()
endmacro()

# find_package(NAME ARGS...) whose failure names PACKAGE.
macro(velmorrow_find_package name package)
  find_package(${name} ${ARGN})
  if(NOT ${name}_FOUND)
    velmorrow_missing("${name}" "${package}")
  endif()
endmacro()

# find_library(VAR NAME) whose failure names PACKAGE.
macro(velmorrow_find_library var name package)
  find_library(${var} ${name})
  if(NOT ${var})
    velmorrow_missing("library ${name}" "${package}")
  endif()
endmacro()

# find_path(VAR HEADER) whose failure names PACKAGE.
macro(velmorrow_find_header var header package)
  find_path(${var} ${header})
  if(NOT ${var})
    velmorrow_missing("header ${header}" "${package}")
  endif()
endmacro()

# find_program(VAR NAME) whose failure names PACKAGE.
macro(velmorrow_find_program var name package)
  find_program(${var} ${name})
  if(NOT ${var})
    velmorrow_missing("program ${name}" "${package}")
  endif()
endmacro()
