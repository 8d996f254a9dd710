# One frame of the play scene, game logic and physics, with the bus driving.
add_executable(play_bench ${CMAKE_CURRENT_LIST_DIR}/PlaySceneBench.cpp)
target_link_libraries(play_bench PRIVATE bus_app benchmark::benchmark bus_warnings)
