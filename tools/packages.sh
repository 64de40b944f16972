# The Debian packages of the kit, by what they are for: the one list, which
# install-deps.sh (all of them), demo.sh (the programs') and web.sh (the
# page's) take from. Sourced, not run.

# The two programs' build: the tools, SDL2 and libX11, libpng and zlib,
# libarchive and the three font packages.
program_packages=(
  build-essential cmake pkg-config python3
  libsdl2-dev libx11-dev libpng-dev zlib1g-dev libarchive-dev
  console-data console-setup-linux hershey-fonts-data
)
# The page's build: emscripten, brotli for the site's .br copies, and
# dpkg-dev for the source packages of the pack reader's libraries
# (web-pack-libraries.sh).
page_build_packages=(emscripten brotli dpkg-dev)
# The browsers that serve and test the page.
browser_packages=(chromium firefox-esr)
# The tests, the benchmarks, fuzzing and the measurements.
test_packages=(
  zip unzip p7zip-full jlha-utils desktop-file-utils man-db libglib2.0-bin xdg-user-dirs
  libgtest-dev libbenchmark-dev
  arj
  xvfb xauth xdotool
  clang libclang-rt-14-dev
  ansilove bc time
  tidy
)
