#!/usr/bin/env bash
# Builds Vasomer on Debian 12 and runs it or its tests.
#
#   ./build.sh run              install what is missing, build, start the application
#   ./build.sh test             install what is missing, build, run every test
#   ./build.sh test --sanitize  the same with AddressSanitizer and UBSan (in build-sanitize/)
#   ./build.sh build            install what is missing and build only
set -euo pipefail

cd "$(dirname "$0")"

command=${1:-test}
shift || true
sanitize=OFF
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=ON ;;
        *) echo "unknown option: $arg" >&2; exit 2 ;;
    esac
done

case "$command" in
    run|test|build) ;;
    *) echo "usage: $0 run|test|build [--sanitize]" >&2; exit 2 ;;
esac

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-5compat-dev
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libqt6svg6 qt6-qpa-plugins libgl-dev
    libedf-dev libxlsxwriter-dev libminizip-dev
    libbenchmark-dev
    locales tzdata
    xvfb dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool imagemagick
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null 2>&1; then
        sudo "$@"
    else
        echo "need root or sudo to run: $*" >&2
        return 1
    fi
}

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Locale-dependent tests need these locales; they are generated once.
wanted_locales=(ru_RU.UTF-8 de_DE.UTF-8 en_US.UTF-8)
need_locales=()
for loc in "${wanted_locales[@]}"; do
    short=$(echo "$loc" | sed 's/UTF-8/utf8/')
    if ! locale -a 2>/dev/null | grep -qx "$short"; then
        need_locales+=("$loc")
    fi
done
if [ ${#need_locales[@]} -gt 0 ] && [ -f /etc/locale.gen ]; then
    for loc in "${need_locales[@]}"; do
        as_root sed -i "s/^# *\(${loc} UTF-8\)/\1/" /etc/locale.gen || true
        grep -q "^${loc} UTF-8" /etc/locale.gen || echo "${loc} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null || true
    done
    as_root locale-gen >/dev/null || echo "warning: could not generate locales; locale tests will be skipped" >&2
fi

if [ "$sanitize" = ON ]; then
    build_dir=build-sanitize
    build_type=Debug
else
    build_dir=build
    build_type=RelWithDebInfo
fi

# One compiler job per core, but no more than about 1.5 GB of free memory each:
# the larger test programs need that much, and an out-of-memory kill fails the build.
jobs=$(nproc 2>/dev/null || echo 2)
if [ -r /proc/meminfo ]; then
    available_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
    if [ -n "$available_kb" ]; then
        by_memory=$(( available_kb / 1500000 ))
        [ "$by_memory" -lt 1 ] && by_memory=1
        [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
    fi
fi

# An existing build folder keeps the generator it was made with.
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi
cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DVASOMER_SANITIZE="$sanitize"
cmake --build "$build_dir" --parallel "$jobs"

case "$command" in
    build)
        ;;
    test)
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs"
        ;;
    run)
        exe="$build_dir/app/Vasomer"
        if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
            echo "No display to show Vasomer on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
            exit 1
        fi
        exec "$exe"
        ;;
esac
