# Warnings and instrumentation shared by every target of the project.
add_compile_options(-Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-unused-parameter)
if(QUARRIX_WERROR)
  add_compile_options(-Werror)
endif()

if(QUARRIX_SANITIZE)
  set(QX_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${QX_SANITIZE_FLAGS})
  add_link_options(${QX_SANITIZE_FLAGS})
endif()

if(QUARRIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUARRIX_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Layers the build holds: sources include by paths from the top of the tree ("engine/x.h"), but a
# target does not see the whole tree. quarrix_include_root(target scope) gives it a folder of its
# own in the build tree that holds only a link to the source folder of the current CMakeLists.txt,
# under the same path; targets that link it see that root too. So a layer sees its own folder and
# those of the layers it links, and an include of a layer above it is not found: the build fails.
function(quarrix_include_root target scope)
  file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
  set(root "${PROJECT_BINARY_DIR}/include_roots/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# The top of the program and its checks (the windows, the installer, tests, benchmarks and fuzz
# targets) see the whole tree.
function(quarrix_sees_whole_tree target scope)
  target_include_directories(${target} ${scope} "${PROJECT_SOURCE_DIR}")
endfunction()

# quarrix_library(name SOURCES ... DEPENDS ...): one static layer of the program.
function(quarrix_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  quarrix_include_root(${name} PUBLIC)
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

# quarrix_component(name SOURCES ... DEPENDS ...): a plug-in library loaded through the component
# layer. Only its entry points are exported: its own code is hidden and the static layers it links
# stay private to it, so each library keeps its own module count and state and never binds to the
# copies in the program or in another library.
function(quarrix_component name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE "LINKER:--exclude-libs,ALL")
endfunction()
