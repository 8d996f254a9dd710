# The interface model, animators, particles and render data.
add_executable(ui_tests
  ${CMAKE_CURRENT_LIST_DIR}/UiElementsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderDataTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnimationTest.cpp
)
target_link_libraries(ui_tests PRIVATE engine GTest::gtest_main bus_warnings)
gtest_discover_tests(ui_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
