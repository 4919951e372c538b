file(REMOVE_RECURSE
  "CMakeFiles/vantor_test_support.dir/support/test_host.cpp.o"
  "CMakeFiles/vantor_test_support.dir/support/test_host.cpp.o.d"
  "libvantor_test_support.a"
  "libvantor_test_support.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vantor_test_support.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
