# ostranel_layer(<target> <folder> <log domain> [USES <targets>...] [EXCLUDE <subfolder>])
#
# Makes one static library of the sources under src/<folder>. A layer's tests link it with nothing but
# what it USES, so a call to a higher layer fails to link.
function(ostranel_layer target folder log_domain)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" EXCLUDE USES)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
  if(arg_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${folder}/${arg_EXCLUDE}/")
  endif()
  if(NOT sources)
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${arg_USES})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${target} PRIVATE G_LOG_DOMAIN="${log_domain}")
  target_link_libraries(${target} PUBLIC ${arg_USES})
endfunction()

# Lets loadable extensions call the whole C interface of the program that loads them, and nothing else.
function(ostranel_export_extension_interface program)
  set_target_properties(${program} PROPERTIES LINK_LIBRARY_OVERRIDE_kestrox WHOLE_ARCHIVE)
  target_link_options(${program} PRIVATE "LINKER:--export-dynamic-symbol=kestrox_*")
endfunction()
