# Render data the front end draws; no GL here.
target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Camera.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Light.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Material.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Mesh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Terrain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
)
