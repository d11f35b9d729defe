# The music suite decodes the generated soundtrack and runs its generator.
if(TARGET make_music AND TARGET velmorrow_music_decode)
  target_link_libraries(tests_music PRIVATE velmorrow_music_decode velmorrow_music_synth)
  target_compile_definitions(tests_music PRIVATE
    VELMORROW_MUSIC_GENERATOR="$<TARGET_FILE:make_music>"
    VELMORROW_HAVE_SOUNDTRACK=1)
  add_dependencies(tests_music velmorrow_music)
endif()
