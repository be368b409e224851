#!/usr/bin/env bash
# Installs what a command of Quillary needs on Debian 12, and nothing more:
#   install-deps.sh run   building and running the program: the toolchain, GTK 3, WebKitGTK 4.1,
#                         libsoup 3, libsecret, brotli, Node.js, a Secret Service (gnome-keyring)
#                         and the colour emoji font;
#   install-deps.sh test  that, plus what the tests use: GoogleTest, Xvfb, WebKitWebDriver, the
#                         Secret Service tools, LibreOffice (the office-file round trips), the X
#                         and D-Bus tools, and the Debian package tools (the package check).
# Both then install the npm packages pinned in package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

need=${1:-run}
case "$need" in
  run|test) ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

packages=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libsecret-1-dev libglib2.0-dev
  libbrotli-dev nlohmann-json3-dev
  nodejs npm
  dbus gnome-keyring libgl1-mesa-dri
  fonts-noto-color-emoji
)
if [ "$need" = test ]; then
  packages+=(
    libgtest-dev googletest
    xvfb xauth x11-utils webkit2gtk-driver libsecret-tools libglib2.0-bin
    openssl fonts-dejavu-core python3 unzip
    libreoffice-writer-nogui libreoffice-calc-nogui
    dpkg-dev lintian
  )
fi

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
