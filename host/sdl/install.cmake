# Installation of the programs other than vantor (whose rules, with the
# desktop entry and the icon, are in CMakeLists.txt beside this file).
# The headless runner and the tools are made in other folders, some of them
# after this one, so they are looked up once the whole project is read:
# vantor-headless if it is built, and every program under tools/.
function(vantor_install_other_programs)
  set(programs)
  if(TARGET vantor-headless)
    list(APPEND programs vantor-headless)
  endif()
  file(GLOB tool_dirs LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tools/*)
  foreach(dir IN LISTS tool_dirs)
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
      foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type STREQUAL "EXECUTABLE")
          list(APPEND programs ${target})
        endif()
      endforeach()
    endif()
  endforeach()
  if(programs)
    install(TARGETS ${programs} RUNTIME DESTINATION bin)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vantor_install_other_programs)
