# World and level data: loading, checking and the geometry built from it.
# A library of its own under the scene builders: it needs only the engine's
# render data, so tools and tests can read the maps without the game.
add_library(scenes_world STATIC
  ${CMAKE_CURRENT_LIST_DIR}/world/CollisionMesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/ContentLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/DressingScatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/GateData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/GeometryBuffer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/HeightField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/JsonReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/LevelLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/LevelRoute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/MapLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/RoadNetwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/SeededRandom.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/TextFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/TriggerBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/ValueNoise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WaterReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WaterVolume.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WorldGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/WorldMap.cpp
)
target_include_directories(scenes_world PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(scenes_world PUBLIC engine nlohmann_json::nlohmann_json PRIVATE bus_warnings)
# The maps and levels are read at run time from the source tree's data folder
# unless the caller passes another folder.
target_compile_definitions(scenes_world PRIVATE BUS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
target_link_libraries(scenes PUBLIC scenes_world)
include(${CMAKE_CURRENT_LIST_DIR}/bus/Sources.cmake)
