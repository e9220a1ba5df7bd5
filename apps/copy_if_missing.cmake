# SPDX-License-Identifier: MIT
# cmake -DFROM=file -DTO=file -P copy_if_missing.cmake: copies FROM to TO
# only when there is nothing at TO (a file, a folder or a link), so what a
# player put there is kept.
if(NOT EXISTS "${TO}" AND NOT IS_SYMLINK "${TO}")
  configure_file("${FROM}" "${TO}" COPYONLY)
endif()
