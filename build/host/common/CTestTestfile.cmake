# CMake generated Testfile for 
# Source directory: /work/main/host/common
# Build directory: /work/main/build/host/common
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
