# SPDX-License-Identifier: MIT
# Writes the site's service worker: the template with the build's version and
# the SHA-256 of every file the worker keeps. Run by the build once the site's
# files are made:
#   cmake -DSITE_DIR=... -DTEMPLATE=... -DOUTPUT=... -DFILES="a;b;..." -P site_worker.cmake
set(entries "")
set(digests "")
foreach(name IN LISTS FILES)
  file(SHA256 "${SITE_DIR}/${name}" digest)
  string(APPEND entries "\n  '${name}': '${digest}',")
  string(APPEND digests "${name}=${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING "${version}" 0 16 PERIWOXS_SITE_VERSION)
set(PERIWOXS_SITE_FILES "{${entries}\n}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
# Its content changes only with the files; its time is the build's.
file(TOUCH_NOCREATE "${OUTPUT}")
