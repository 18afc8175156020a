# Shared by scripts/test and scripts/play: installs what the build needs.

project_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_jobs="$(nproc)"

install_packages() {
    local missing=()
    while read -r package; do
        [ -n "$package" ] || continue
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done < "$project_root/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# With a compiler cache, a file built before in any clone of the project is
# copied rather than compiled again: paths are hashed relative to the clone.
use_compiler_cache() {
    command -v ccache > /dev/null || return 0
    export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$project_root" CCACHE_NOHASHDIR=1
}

# configure_build <folder> <cmake options...> [-- <targets...>]
# Builds the targets given, or everything.
configure_build() {
    local folder="$1" options=()
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        options+=("$1")
        shift
    done
    [ $# -gt 0 ] && shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake -S "$project_root" -B "$project_root/$folder" -G Ninja "${options[@]}" > /dev/null
    cmake --build "$project_root/$folder" -j "$build_jobs" "${targets[@]}"
}
