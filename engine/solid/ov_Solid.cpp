// The kernel's sources are listed in this folder's CMakeLists.txt.
