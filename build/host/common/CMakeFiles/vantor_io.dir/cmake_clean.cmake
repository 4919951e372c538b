file(REMOVE_RECURSE
  "CMakeFiles/vantor_io.dir/png_writer.cpp.o"
  "CMakeFiles/vantor_io.dir/png_writer.cpp.o.d"
  "libvantor_io.a"
  "libvantor_io.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/vantor_io.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
