#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need, asking apt-get only
# for the ones that are missing so that a second run costs nothing.
set -euo pipefail
packages=(
  g++ cmake ninja-build make pkg-config   # the toolchain
  libgtest-dev libgmock-dev               # unit tests
  libbenchmark-dev                        # micro benchmarks
  libvterm-dev                            # terminal emulator that reads our output in end-to-end tests
  python3 python3-ezdxf                   # an independent DXF reader that checks the converter's files
  clang libclang-rt-14-dev                # libFuzzer for `make fuzz`
  hp2xx                                   # baseline converter (benchmarks) and reference picture (HP-GL/2 test)
  libsdl2-dev                             # audio output of the speaker
  libasound2-dev                          # ALSA's error handler keeps the sound probing off the screen
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
