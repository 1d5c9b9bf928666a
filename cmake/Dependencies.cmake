# The outside libraries, in two interface targets:
#   elimination_platform   the platform the engine stands on (SDL2, OpenGL/EGL, OpenAL, Bullet, Recast/Detour,
#                          libcurl, stb). `engine` links it PRIVATE: their headers are not on the include path of
#                          the SDK stand-ins, the game, its tests or the benchmarks, which reach them only
#                          through the engine's own types.
#   elimination_thirdparty what every layer may use (JSON, threads), linked PUBLIC.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
# Bullet's CONFIG file is broken on Debian 12: module mode, float build.
find_package(Bullet MODULE REQUIRED)

find_path(RECAST_INCLUDE_DIR recastnavigation/DetourCrowd.h REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
find_library(STB_LIB stb REQUIRED)

add_library(elimination_platform INTERFACE)
target_include_directories(elimination_platform SYSTEM INTERFACE
  ${BULLET_INCLUDE_DIRS} ${RECAST_INCLUDE_DIR}/recastnavigation ${STB_INCLUDE_DIR}
  ${OPENAL_INCLUDE_DIR})
target_link_libraries(elimination_platform INTERFACE
  SDL2::SDL2 OpenGL::OpenGL OpenGL::EGL ${OPENAL_LIBRARY} CURL::libcurl ${BULLET_LIBRARIES}
  ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB} ${STB_LIB})

add_library(elimination_thirdparty INTERFACE)
target_link_libraries(elimination_thirdparty INTERFACE nlohmann_json::nlohmann_json Threads::Threads)
