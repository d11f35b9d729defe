# The capture suite reads the videos back with FFmpeg's libraries and decodes
# the soundtrack with libmpg123, as the show's player does.
pkg_check_modules(CAPTURE_MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(tests_capture PRIVATE PkgConfig::FFMPEG PkgConfig::CAPTURE_MPG123 PNG::PNG)
