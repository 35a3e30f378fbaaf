# Shared compile settings and the per-subsystem module helper.

add_library(korvelo_options INTERFACE)
target_include_directories(korvelo_options INTERFACE ${CMAKE_SOURCE_DIR}/src)
target_compile_definitions(korvelo_options INTERFACE
  KORVELO_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
  KORVELO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
if(KORVELO_WARNINGS)
  target_compile_options(korvelo_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wno-missing-field-initializers)
endif()
if(KORVELO_SANITIZE)
  target_compile_options(korvelo_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvelo_options INTERFACE -fsanitize=address,undefined)
endif()

# korvelo_module(<name> DEPS <other modules or imported targets>...)
# Builds src/<name>/**/*.cpp into korvelo_<name> and tests/<name>/**/*.cpp
# into <name>_tests, registered with CTest.
function(korvelo_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  if(NOT EXISTS ${dir})
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  # A module's main.cpp is its program, built beside the library.
  list(FILTER sources EXCLUDE REGEX "^${dir}/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  set(libs)
  foreach(dep IN LISTS M_DEPS)
    if(TARGET korvelo_${dep})
      list(APPEND libs korvelo_${dep})
    elseif(TARGET ${dep})
      list(APPEND libs ${dep})
    endif()
  endforeach()
  add_library(korvelo_${name} STATIC ${sources})
  target_link_libraries(korvelo_${name} PUBLIC korvelo_options ${libs})

  if(KORVELO_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp)
    if(tests)
      add_executable(${name}_tests ${tests})
      target_include_directories(${name}_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
      target_link_libraries(${name}_tests PRIVATE korvelo_${name} GTest::gtest GTest::gtest_main GTest::gmock)
      gtest_discover_tests(${name}_tests
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
        DISCOVERY_TIMEOUT 60)
    endif()
  endif()
endfunction()
