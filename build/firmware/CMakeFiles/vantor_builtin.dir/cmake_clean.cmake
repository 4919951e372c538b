file(REMOVE_RECURSE
  "CMakeFiles/vantor_builtin.dir/builtin_stub.cpp.o"
  "CMakeFiles/vantor_builtin.dir/builtin_stub.cpp.o.d"
  "libvantor_builtin.a"
  "libvantor_builtin.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vantor_builtin.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
