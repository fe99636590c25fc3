# What any POSIX platform can use as it is: the per-user store (one file per
# value under the user's configuration directory), the user's directories
# (user_directories.cpp, the store's and the single-instance lock's), the
# single-instance lock and the steady clock and sleeps of frame pacing. A
# platform includes this file, and lists quillane_posix_sources among its
# own sources when it takes the lock and the pacing from here.
add_library(quillane_store OBJECT platform/posix/store_files.cpp platform/posix/store_file_io.cpp
  platform/posix/store_generations.cpp platform/posix/store_saving.cpp platform/posix/user_directories.cpp)
target_link_libraries(quillane_store PUBLIC quillane_app)

set(quillane_posix_sources
  platform/posix/instance_lock.cpp
  platform/posix/posix_pacing.cpp
)
