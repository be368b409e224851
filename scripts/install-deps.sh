#!/usr/bin/env bash
# Installs what building, running and testing Quillary needs on Debian 12:
# the Debian packages (toolchain, GTK 3, WebKitGTK 4.1, libsoup 3, libsecret,
# brotli, GoogleTest, Xvfb, WebKitWebDriver, a keyring) and the npm packages
# pinned in package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev libglib2.0-dev
  libbrotli-dev nlohmann-json3-dev libgtest-dev googletest
  nodejs npm
  xvfb xauth dbus gnome-keyring libsecret-tools webkit2gtk-driver libgl1-mesa-dri
  openssl fonts-dejavu-core python3 libglib2.0-bin x11-utils
  fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A newer Node.js from elsewhere counts as present.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs/}"); missing=("${missing[@]/npm/}")
fi
missing=($(printf '%s\n' "${missing[@]}" | grep -v '^$' || true))

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing Debian packages: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi
