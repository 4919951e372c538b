file(REMOVE_RECURSE
  "CMakeFiles/vantor_core.dir/coprocessor/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/coprocessor/stubs.cpp.o.d"
  "CMakeFiles/vantor_core.dir/core/opcode_table.cpp.o"
  "CMakeFiles/vantor_core.dir/core/opcode_table.cpp.o.d"
  "CMakeFiles/vantor_core.dir/core/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/core/stubs.cpp.o.d"
  "CMakeFiles/vantor_core.dir/machine/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/machine/stubs.cpp.o.d"
  "CMakeFiles/vantor_core.dir/snapshot/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/snapshot/stubs.cpp.o.d"
  "CMakeFiles/vantor_core.dir/speech/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/speech/stubs.cpp.o.d"
  "CMakeFiles/vantor_core.dir/video/stubs.cpp.o"
  "CMakeFiles/vantor_core.dir/video/stubs.cpp.o.d"
  "libvantor_core.a"
  "libvantor_core.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vantor_core.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
