# Reading a table makes a string of its own for nearly every text field of every record, and the C
# library's allocator took a third of the instructions of such a read, where mimalloc takes a
# seventh. Every program, test and benchmark takes its memory from mimalloc: its shared library
# comes before the C library and the C++ runtime in the order of the libraries, so it serves malloc
# and free as well as new and delete, those of the libraries that the programs use included.
#
# The sanitizers keep the C library's allocator, since they must see every allocation. So does
# Windows for now: there the programs are linked statically, and an allocator of our own would
# serve new and delete but not the allocations of the C runtime and of Qt.
if(NOT ZODOVEZ_SANITIZERS AND NOT WIN32)
  find_package(mimalloc 2.0 REQUIRED)
  link_libraries(mimalloc)
endif()
