# Empty compiler generated dependencies file for vantor_core.
# This may be replaced when dependencies are built.
