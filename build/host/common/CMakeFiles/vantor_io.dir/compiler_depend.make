# Empty compiler generated dependencies file for vantor_io.
# This may be replaced when dependencies are built.
