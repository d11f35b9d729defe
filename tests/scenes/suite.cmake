# The scene suite writes small 3DS models with the asset tests' fixture writers.
target_sources(tests_scenes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/assets/asset_fixtures.cpp)
target_include_directories(tests_scenes PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/assets)
