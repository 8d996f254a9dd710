add_executable(game_state_tests
  ${CMAKE_CURRENT_LIST_DIR}/AdsManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LoadingSceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SoundManagerTest.cpp
)
target_link_libraries(game_state_tests PRIVATE game scenes GTest::gtest_main bus_warnings)
gtest_discover_tests(game_state_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
add_test(NAME game_ads_threads COMMAND game_state_tests --gtest_filter=Ads*)
set_tests_properties(game_ads_threads PROPERTIES LABELS threads TIMEOUT 300)
