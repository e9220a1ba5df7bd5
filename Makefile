# The two commands: `make play` and `make test`. Both install what the build
# needs (as root with apt-get; otherwise they print the one line to run), build
# with CMake and then play or test. `make install` installs under PREFIX
# (DESTDIR honoured), `make package` makes the .deb in the build folder.

BUILD_DIR ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES := cmake g++ make pkg-config libsdl2-dev libpng-dev libcli11-dev \
            libgtest-dev libgmock-dev libbenchmark-dev libssl-dev xvfb xauth xdotool \
            imagemagick desktop-file-utils appstream groff-base dpkg-dev file

.PHONY: play test build install package deps clean

play: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target periwoxs credit
	cd $(BUILD_DIR)/run && ./periwoxs $(ARGS)

test: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

install: build
	cmake --install "$(BUILD_DIR)" --prefix "$(PREFIX)"

package: build
	cd $(BUILD_DIR) && cpack -G DEB

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing </dev/null \
	      || { apt-get update </dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing </dev/null; }; \
	  else \
	    echo "The build needs these packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

clean:
	rm -rf $(BUILD_DIR)
