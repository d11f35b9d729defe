# Run by cpack after it has written the .deb (CPACK_POST_BUILD_SCRIPTS).
#
# CPack's DEB generator writes the package's three ar members (debian-binary,
# control.tar.gz, data.tar.gz) with the permissions its own temporary files
# got from the umask, so a build under umask 002 gives 100664 in the ar
# headers where one under 022 gives 100644, and the two packages differ.
# Everything else in the headers is fixed already (owner 0, the time from
# SOURCE_DATE_EPOCH). Here each member's mode field is set to 100644, as
# dpkg-deb writes it, in place: the headers are fixed-width ASCII, so a byte
# for byte overwrite with dd changes nothing else.

set(mode_field "100644  ")  # the field is 8 characters wide
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" total)
  file(READ "${package}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${package} is not an ar archive")
  endif()
  set(field_file "${package}.mode")
  file(WRITE "${field_file}" "${mode_field}")
  set(offset 8)
  while(offset LESS total)
    # name 16, time 12, owner 6, group 6, mode 8, size 10, end marker 2
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    if(NOT mode STREQUAL mode_field)
      math(EXPR field_offset "${offset} + 40")
      execute_process(COMMAND dd "of=${package}" bs=1 seek=${field_offset} count=8 conv=notrunc status=none
                      INPUT_FILE "${field_file}" RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR "${package}: could not set the mode of the member at byte ${offset}")
      endif()
    endif()
    # Members start on even offsets.
    math(EXPR offset "${offset} + 60 + ${size} + (${size} % 2)")
  endwhile()
  file(REMOVE "${field_file}")
endforeach()
