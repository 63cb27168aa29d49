# Installs a file made from a template that names installed programs by their path. The
# template is filled in when it is installed, not when the build is configured, so
# `cmake --install build --prefix P` yields files that name programs under P. The template
# may use @VANTLE_INSTALL_BINDIR@ and @VANTLE_INSTALL_LIBEXECDIR@ (full paths). These files
# form the install component "activation", which can be installed on its own.
function(vantle_install_with_paths template)
  cmake_parse_arguments(ARG "" "DESTINATION" "" ${ARGN})
  get_filename_component(_name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" _name ${_name})
  set(_made ${CMAKE_CURRENT_BINARY_DIR}/installed/${_name})
  # A folder given relative to the prefix is taken relative to the prefix of the install.
  foreach(_kind BINDIR LIBEXECDIR)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_kind}}")
      set(_${_kind} "${CMAKE_INSTALL_${_kind}}")
    else()
      set(_${_kind} "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${_kind}}")
    endif()
  endforeach()
  if(IS_ABSOLUTE "${ARG_DESTINATION}")
    set(_destination "${ARG_DESTINATION}")
  else()
    set(_destination "\${CMAKE_INSTALL_PREFIX}/${ARG_DESTINATION}")
  endif()
  install(CODE "
    set(VANTLE_INSTALL_BINDIR \"${_BINDIR}\")
    set(VANTLE_INSTALL_LIBEXECDIR \"${_LIBEXECDIR}\")
    configure_file(\"${template}\" \"${_made}\" @ONLY)
    file(INSTALL \"${_made}\" DESTINATION \"${_destination}\")
  " COMPONENT activation)
endfunction()
