# One place for language level, warnings and strictness; every target links it.
add_library(project_options INTERFACE)
target_compile_features(project_options INTERFACE cxx_std_20)
target_compile_options(project_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
target_compile_definitions(project_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(project_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# Line tables are enough for backtraces; full debug information triples link time and size.
if(NOT ORVANTA_FULL_DEBUG_INFO)
  string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endif()

if(ORVANTA_WERROR)
  target_compile_options(project_options INTERFACE -Werror)
endif()

if(ORVANTA_BUILD_TESTS)
  target_compile_definitions(project_options INTERFACE _GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
endif()

# A test that a sanitizer makes meaningless (address-space caps, allocator tuning) skips on
# ORVANTA_SANITIZED, with the reason.
if(SANITIZE)
  target_compile_options(project_options INTERFACE -fsanitize=${SANITIZE} -fno-omit-frame-pointer)
  target_link_options(project_options INTERFACE -fsanitize=${SANITIZE})
  target_compile_definitions(project_options INTERFACE ORVANTA_SANITIZED)
endif()

# Precompiled headers in tiers, each built once and reused by every library of that tier. A
# library gets the tier of the Qt modules it names itself, so the headers it sees for free
# are never more than it may use: a Core-only library is not handed Gui or Widgets.
option(ORVANTA_PCH "Precompile the common standard library and Qt headers" ON)
if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(ORVANTA_PCH OFF)
endif()

# orvanta_add_pch(<name> <header> LIBS...): the target that builds one tier's header.
function(orvanta_add_pch name header)
  add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/PchAnchor.cpp)
  target_link_libraries(${name} PRIVATE project_options ${ARGN})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
endfunction()

if(ORVANTA_PCH)
  orvanta_add_pch(orvanta_pch_core CorePch.h Qt6::Core)
  orvanta_add_pch(orvanta_pch_gui GuiPch.h Qt6::Gui)
  orvanta_add_pch(orvanta_pch_widgets WidgetsPch.h Qt6::Widgets)
endif()

# orvanta_use_pch(<target> <libs>...): reuses the tier of the highest Qt module in <libs>.
function(orvanta_use_pch target)
  if(NOT ORVANTA_PCH)
    return()
  endif()
  if("Qt6::Widgets" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM orvanta_pch_widgets)
  elseif("Qt6::Gui" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM orvanta_pch_gui)
  elseif("Qt6::Core" IN_LIST ARGN)
    target_precompile_headers(${target} REUSE_FROM orvanta_pch_core)
  endif()
endfunction()

# orvanta_add_library(<name> SOURCES ... LIBS ...): a static library for one folder.
function(orvanta_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC project_options ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  # Sources compile in unity batches of 8.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
    UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  orvanta_use_pch(${name} ${ARG_LIBS} ${ARG_PRIVATE_LIBS})
  # Each source includes its own moc output at its end, so the moc unit is normally empty:
  # without the precompiled header it costs nothing (with it, a second or two for nothing).
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# orvanta_add_tool_folders(): adds every folder beside the calling CMakeLists.txt that has a
# CMakeLists.txt of its own, in the order of their names, so a new tool folder needs no line here.
function(orvanta_add_tool_folders)
  file(GLOB lists RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(folder ${list} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# orvanta_add_tool_registration(<library> <registration>): the application installs this folder's
# tools by calling <registration>::add(ToolRegistry &), declared in <registration>.h beside the
# calling CMakeLists.txt, and links <library>, the folder's screen library.
function(orvanta_add_tool_registration library registration)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_TOOL_LIBRARIES ${library})
  set_property(GLOBAL APPEND PROPERTY ORVANTA_TOOL_REGISTRATIONS "${folder}/${registration}")
endfunction()
