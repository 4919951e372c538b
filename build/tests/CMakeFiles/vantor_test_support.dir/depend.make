# Empty dependencies file for vantor_test_support.
# This may be replaced when dependencies are built.
