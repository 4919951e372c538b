# Empty dependencies file for vantor_builtin.
# This may be replaced when dependencies are built.
