# ostranel_share(<file> <name below share/>)
#
# Installs a file, and also lays it down in the build folder, where the program finds it just as well.
function(ostranel_share source name)
  get_filename_component(folder ${name} DIRECTORY)
  configure_file(${source} ${PROJECT_BINARY_DIR}/share/${name} COPYONLY)
  install(FILES ${PROJECT_BINARY_DIR}/share/${name} DESTINATION share/${folder})
endfunction()
