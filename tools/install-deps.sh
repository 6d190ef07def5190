#!/usr/bin/env bash
# Installs the Debian packages one purpose needs, asking apt-get only for the ones that are missing,
# so that a second run costs nothing and never asks for sudo.
# Usage: install-deps.sh PURPOSE...   (run, test, bench, fuzz, deb, pictures; run is always included)
set -euo pipefail

# What the three programs need to be built: `make run`, `make install`.
run=(
  g++ cmake ninja-build make pkg-config   # the toolchain
  libsdl2-dev                             # audio output of the speaker
  libasound2-dev                          # ALSA's error handler keeps the sound probing off the screen
  console-data zlib1g-dev                 # the game window's 8x16 font, read (gzip) at run time
)
# What `make test` adds.
test=(
  libgtest-dev libgmock-dev               # unit tests
  libvterm-dev                            # terminal emulator that reads our output in end-to-end tests
  python3 python3-ezdxf                   # an independent DXF reader that checks the converter's files
  groff-base                              # renders the manual pages with warnings as errors
  hp2xx                                   # the reference picture of the HP-GL/2 reading's corpus check
  clang-format                            # every source stays in the one format of .clang-format
  xvfb xdotool imagemagick                # xklaxe's window in a real X server: keys typed, picture taken
)
# What `make bench` adds.
bench=(
  libbenchmark-dev                        # micro benchmarks
  hp2xx                                   # baseline converter
)
# What `make fuzz` adds.
fuzz=(
  clang libclang-rt-14-dev                # libFuzzer
)
# What `make deb` adds: dpkg-shlibdeps finds the runtime libraries the package depends on.
deb=(
  dpkg-dev file
)
# What tools/make-pictures.sh needs for the README's pictures.
pictures=(
  xvfb xterm imagemagick fonts-dejavu-core  # the programs in a real terminal emulator, photographed
  xdotool                                            # keys typed into the game's own window
  hp2xx                                              # an independent rendering of the plot file
  python3-ezdxf python3-matplotlib                   # an independent rendering of the DXF drawing
)

wanted=("${run[@]}")
for purpose in "$@"; do
  case $purpose in
    run) ;;
    test) wanted+=("${test[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    fuzz) wanted+=("${fuzz[@]}") ;;
    deb) wanted+=("${deb[@]}") ;;
    pictures) wanted+=("${pictures[@]}") ;;
    *) echo "install-deps.sh: unknown purpose '$purpose' (run, test, bench, fuzz, deb, pictures)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
((${#missing[@]})) || exit 0
readarray -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

command_line="apt-get install --no-install-recommends ${missing[*]}"
explain_and_stop() {
  echo >&2
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "$1 Please run this as root, then try again:" >&2
  echo >&2
  echo "    $command_line" >&2
  echo >&2
  exit 1
}

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo > /dev/null || explain_and_stop "They cannot be installed from here: this user is not root and sudo is not installed."
  as_root=(sudo)
  # Without a terminal sudo cannot ask for a password; then only a rule without one helps.
  [ -t 0 ] || as_root=(sudo -n)
fi

echo "Installing the missing Debian packages: ${missing[*]}"
if ! "${as_root[@]}" apt-get update \
  || ! "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
  if ((${#as_root[@]})); then
    explain_and_stop "Installing them through sudo failed (this user may not be in the sudoers file)."
  fi
  explain_and_stop "apt-get failed (see its message above)."
fi
