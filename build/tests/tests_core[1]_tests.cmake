add_test([=[OpcodeTable.ThirtyOpcodesAreUnimplemented]=]  /work/main/build/tests/tests_core [==[--gtest_filter=OpcodeTable.ThirtyOpcodesAreUnimplemented]==] --gtest_also_run_disabled_tests)
set_tests_properties([=[OpcodeTable.ThirtyOpcodesAreUnimplemented]=]  PROPERTIES WORKING_DIRECTORY /work/main/build/tests SKIP_REGULAR_EXPRESSION [==[\[  SKIPPED \]]==] ENVIRONMENT [==[VANTOR_SOURCE_DIR=/work/main]==])
set(  tests_core_TESTS OpcodeTable.ThirtyOpcodesAreUnimplemented)
