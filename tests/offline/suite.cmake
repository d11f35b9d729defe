# The capture's pieces (frame times, queue, soundtrack reader) are tested here.
target_link_libraries(tests_offline PRIVATE velmorrow_capture)
