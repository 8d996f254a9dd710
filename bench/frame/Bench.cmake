# The frame benchmark: a ~100k-triangle town drawn through the real window,
# renderer and interface; prints frames per second and milliseconds per frame.
if(BUS_BUILD_FRONTEND)
  add_executable(frame_bench
    ${CMAKE_CURRENT_LIST_DIR}/BenchScene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CameraDolly.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FrameBench.cpp
  )
  target_link_libraries(frame_bench PRIVATE frontend bus_warnings)
endif()
