# Shared by the README's commands: installs what is missing and configures a build tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Compiler cache hits across clones and build trees: paths below the checkout count as relative.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
PACKAGES=(cmake g++ ninja-build ccache pkg-config python3
          qt6-base-dev qt6-base-dev-tools libgl-dev qt6-image-formats-plugins
          libavformat-dev libavcodec-dev libswscale-dev libavutil-dev zlib1g-dev
          libgtest-dev libgmock-dev libbenchmark-dev)

ensure_packages() {
    local missing=()
    for p in "${PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# configure_build <dir> <cmake args...>
configure_build() {
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
}

jobs() { nproc 2>/dev/null || echo 2; }
