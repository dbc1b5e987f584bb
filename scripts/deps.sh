#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with, only
# those that are missing; apt-get update runs once, and only when needed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libstb-dev libjpeg62-turbo-dev nlohmann-json3-dev
  libsdl2-dev xvfb xauth xdotool x11-apps x11-utils
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  openjdk-17-jdk-headless
  clang libclang-rt-14-dev
  libpixman-1-dev
  libcairo2-dev libpango1.0-dev libfreetype-dev libvorbis-dev
  fonts-mplus fonts-motoya-l-maruberi
  emscripten chromium brotli
  firefox-esr webkit2gtk-driver pulseaudio
  shellcheck desktop-file-utils appstream
  libcpp-httplib-dev libsqlite3-dev libpq-dev postgresql libqrencode-dev curl
)

# Checkouts installing at the same moment take turns rather than fail on dpkg's lock.
exec 9>"${TMPDIR:-/tmp}/fuwarika-deps.lock"
flock 9

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then missing+=("$p"); fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing missing packages: ${missing[*]}"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
