# Builds that give the same bytes from the same commit, whatever directory
# they run in and whenever they run.
#
# VELMORROW_SOURCE_DATE_EPOCH: the time the build's outputs are dated with
# (the manual page, every file in the .deb), in seconds since 1970:
#   - SOURCE_DATE_EPOCH from the environment, when it is set;
#   - else the time of the last commit: cmake/source_date.txt in a tree that
#     `git archive` exported (the file is marked export-subst, so git writes
#     the commit time into it), or `git log` in a clone;
#   - else the time of configuring, with a warning: such a build is not
#     reproducible.
include_guard(GLOBAL)

# Build paths out of the objects: the line tables of the debugging
# information and __FILE__ name files from the source and build directories.
# The packaged program is stripped, but its build ID is a hash over the whole
# unstripped file, so any path left in it would still change the program.
# Later options win, so the build directory (often inside the source
# directory) is mapped by its own option.
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=.")

set(_velmorrow_date_stamp "${CMAKE_CURRENT_LIST_DIR}/source_date.txt")
file(READ "${_velmorrow_date_stamp}" _velmorrow_stamped)
string(STRIP "${_velmorrow_stamped}" _velmorrow_stamped)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VELMORROW_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
  set(_velmorrow_date_from "SOURCE_DATE_EPOCH")
elseif(_velmorrow_stamped MATCHES "^[0-9]+$")
  set(VELMORROW_SOURCE_DATE_EPOCH "${_velmorrow_stamped}")
  set(_velmorrow_date_from "the exported tree's last commit")
else()
  set(VELMORROW_SOURCE_DATE_EPOCH "")
  find_program(VELMORROW_GIT git)
  if(VELMORROW_GIT)
    execute_process(COMMAND "${VELMORROW_GIT}" -C "${CMAKE_SOURCE_DIR}" log -1 --format=%ct
                    OUTPUT_VARIABLE _velmorrow_commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _velmorrow_git_status ERROR_QUIET)
    execute_process(COMMAND "${VELMORROW_GIT}" -C "${CMAKE_SOURCE_DIR}" rev-parse --absolute-git-dir
                    OUTPUT_VARIABLE _velmorrow_git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(_velmorrow_git_status EQUAL 0 AND _velmorrow_commit_time MATCHES "^[0-9]+$")
      set(VELMORROW_SOURCE_DATE_EPOCH "${_velmorrow_commit_time}")
      set(_velmorrow_date_from "the last commit")
      # A new commit configures again, so the dates follow it. The log of
      # HEAD changes with every commit, checkout and reset.
      if(EXISTS "${_velmorrow_git_dir}/logs/HEAD")
        set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${_velmorrow_git_dir}/logs/HEAD")
      endif()
    endif()
  endif()
  if(VELMORROW_SOURCE_DATE_EPOCH STREQUAL "")
    string(TIMESTAMP VELMORROW_SOURCE_DATE_EPOCH "%s" UTC)
    set(_velmorrow_date_from "the time of configuring")
    message(WARNING
      "Neither SOURCE_DATE_EPOCH nor the time of the last commit is known (no git clone, and not a tree "
      "exported by git archive): the build is dated now, and a second build will differ. Set "
      "SOURCE_DATE_EPOCH to make it reproducible.")
  endif()
endif()
if(NOT VELMORROW_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH must be a whole number of seconds, not '${VELMORROW_SOURCE_DATE_EPOCH}'")
endif()
message(STATUS "Build outputs dated ${VELMORROW_SOURCE_DATE_EPOCH}, from ${_velmorrow_date_from}")
