# The cost of one physics step with a bus driving over a 1 km² ground mesh.
add_executable(physics_bench ${CMAKE_CURRENT_LIST_DIR}/PhysicsBench.cpp)
target_link_libraries(physics_bench PRIVATE vehicle benchmark::benchmark bus_warnings)
