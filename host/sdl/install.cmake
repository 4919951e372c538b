# Installation of the programs other than vantor (whose rules, with the
# desktop entry and the icon, are in CMakeLists.txt beside this file), and
# the man pages of all of them.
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
  if(TARGET vantor)
    list(APPEND programs vantor)
  endif()
  vantor_man_pages(${programs})
endfunction()

# A man page for each installed program, made by help2man from its --help
# and --version; without help2man the build goes on without them.
function(vantor_man_pages)
  find_program(HELP2MAN help2man)
  if(NOT HELP2MAN)
    message(STATUS "help2man not found: no man pages")
    return()
  endif()
  set(summary_vantor "the vantor home computer in a desktop window")
  set(summary_vantor-headless "runs the vantor machine without a window")
  set(summary_tms7asm "TMS7000 assembler")
  set(summary_tms7dis "TMS7000 disassembler")
  set(summary_lpc-encode "encodes a WAV file into TMS5220 speech frames")
  set(summary_vantor-snapshot-builder "runs a program to an address and saves the machine's state")
  set(pages)
  foreach(program IN LISTS ARGN)
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    set(summary "${summary_${program}}")
    if(NOT summary)
      set(summary ${program})
    endif()
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy
              ${HELP2MAN} --no-info --no-discard-stderr --name=${summary}
              --output=${page} $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Writing the man page of ${program}"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION share/man/man1)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vantor_install_other_programs)
