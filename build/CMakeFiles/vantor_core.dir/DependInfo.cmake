
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/main/coprocessor/stubs.cpp" "CMakeFiles/vantor_core.dir/coprocessor/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/coprocessor/stubs.cpp.o.d"
  "/work/main/core/opcode_table.cpp" "CMakeFiles/vantor_core.dir/core/opcode_table.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/core/opcode_table.cpp.o.d"
  "/work/main/core/stubs.cpp" "CMakeFiles/vantor_core.dir/core/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/core/stubs.cpp.o.d"
  "/work/main/machine/stubs.cpp" "CMakeFiles/vantor_core.dir/machine/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/machine/stubs.cpp.o.d"
  "/work/main/snapshot/stubs.cpp" "CMakeFiles/vantor_core.dir/snapshot/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/snapshot/stubs.cpp.o.d"
  "/work/main/speech/stubs.cpp" "CMakeFiles/vantor_core.dir/speech/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/speech/stubs.cpp.o.d"
  "/work/main/video/stubs.cpp" "CMakeFiles/vantor_core.dir/video/stubs.cpp.o" "gcc" "CMakeFiles/vantor_core.dir/video/stubs.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
