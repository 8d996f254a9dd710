# World and level data: loading, checking and the geometry built from it.
target_sources(scenes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/world/ContentLoader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/world/GateData.cpp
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
  ${CMAKE_CURRENT_LIST_DIR}/world/WorldMap.cpp
)
target_link_libraries(scenes PUBLIC nlohmann_json::nlohmann_json)
# The maps and levels are read at run time from the source tree's data folder
# unless the caller passes another folder.
target_compile_definitions(scenes PRIVATE BUS_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
