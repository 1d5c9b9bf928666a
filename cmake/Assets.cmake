# Build-time asset generators. Their output goes to ${CMAKE_BINARY_DIR}/assets (ELIMINATION_ASSET_DIR).
set(ELIMINATION_ASSET_OUT ${CMAKE_BINARY_DIR}/assets)

# sfxgen: every sound effect and music track. A host tool on the standard library and the WAV code only;
# always optimised, so a Debug build still generates in seconds.
file(GLOB SFXGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/sfxgen/*.cpp)
add_executable(sfxgen ${SFXGEN_SOURCES} ${CMAKE_SOURCE_DIR}/engine/audio/Wav.cpp)
target_include_directories(sfxgen PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_options(sfxgen PRIVATE ${ELIMINATION_WARNINGS} -O2)
find_package(Threads REQUIRED)
target_link_libraries(sfxgen PRIVATE Threads::Threads)

# Runs only when the tool was rebuilt (its sources changed) or the stamp is gone; the check then fails
# the build, not the game, when a clip is missing.
set(SFXGEN_STAMP ${ELIMINATION_ASSET_OUT}/.sfxgen.stamp)
add_custom_command(
  OUTPUT ${SFXGEN_STAMP}
  COMMAND sfxgen ${ELIMINATION_ASSET_OUT}
  COMMAND sfxgen --check ${ELIMINATION_ASSET_OUT}
  COMMAND ${CMAKE_COMMAND} -E touch ${SFXGEN_STAMP}
  DEPENDS sfxgen
  COMMENT "Synthesising sound effects and music into ${ELIMINATION_ASSET_OUT}"
  VERBATIM)
add_custom_target(elimination_assets ALL DEPENDS ${SFXGEN_STAMP})

# The check must also fail when clips go missing after a generation; deleting the stamp regenerates.
if(ELIMINATION_TESTS)
  add_test(NAME sfxgen_check COMMAND sfxgen --check ${ELIMINATION_ASSET_OUT})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/sfxgen_empty)
  add_test(NAME sfxgen_check_refuses_missing COMMAND sfxgen --check ${CMAKE_BINARY_DIR}/sfxgen_empty)
  set_tests_properties(sfxgen_check_refuses_missing PROPERTIES WILL_FAIL TRUE)
  add_test(NAME sfxgen_deterministic
    COMMAND ${CMAKE_COMMAND} -DSFXGEN=$<TARGET_FILE:sfxgen> -DREFERENCE=${ELIMINATION_ASSET_OUT}
            -DSCRATCH=${CMAKE_BINARY_DIR}/sfxgen_rerun -P ${CMAKE_SOURCE_DIR}/tools/sfxgen/CompareRuns.cmake)
endif()

# Authored tables (the language tables): copied as they stand whenever one changes.
file(GLOB ELIMINATION_LOCALIZATION CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/localization/*.json)
set(LOCALIZATION_STAMP ${ELIMINATION_ASSET_OUT}/.localization.stamp)
add_custom_command(
  OUTPUT ${LOCALIZATION_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ELIMINATION_ASSET_OUT}/localization
  COMMAND ${CMAKE_COMMAND} -E copy ${ELIMINATION_LOCALIZATION} ${ELIMINATION_ASSET_OUT}/localization
  COMMAND ${CMAKE_COMMAND} -E touch ${LOCALIZATION_STAMP}
  DEPENDS ${ELIMINATION_LOCALIZATION}
  COMMENT "Copying the language tables into ${ELIMINATION_ASSET_OUT}"
  VERBATIM)
add_custom_target(elimination_localization ALL DEPENDS ${LOCALIZATION_STAMP})
add_dependencies(elimination_assets elimination_localization)
