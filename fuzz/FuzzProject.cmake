# Brought in by the "fuzz" preset at the end of the top-level project() call
# (CMAKE_PROJECT_BusSim_INCLUDE), so the fuzz targets join the build without
# a switch in the top-level list.
add_subdirectory("${CMAKE_CURRENT_LIST_DIR}" "${CMAKE_BINARY_DIR}/fuzz")
