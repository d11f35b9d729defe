# The capture suite reads the videos back with FFmpeg's libraries and decodes
# the soundtrack with libmpg123, as the show's player does.
velmorrow_pkg_modules(CAPTURE_MPG123 libmpg123-dev libmpg123)
target_link_libraries(tests_capture PRIVATE PkgConfig::FFMPEG PkgConfig::CAPTURE_MPG123 PNG::PNG)
