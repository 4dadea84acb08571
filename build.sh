#!/usr/bin/env bash
# Builds Vasomer on Debian 12 and runs it or its tests.
#
#   ./build.sh run              install what is missing, build, start the application
#   ./build.sh test             install what is missing, build, run every test
#   ./build.sh test --sanitize  the same with AddressSanitizer and UBSan (in build-sanitize/)
#   ./build.sh build            install what is missing and build only
#   ./build.sh bench            install what is missing, build, run every benchmark and print one table
#   ./build.sh packages         print the Debian packages the build uses, one a line
#
# JOBS (or CMAKE_BUILD_PARALLEL_LEVEL) limits the compiler jobs and parallel tests.
# VASOMER_CI=1 (set by .ci/run) marks a CI run: there nothing that this script
# installs may be missing, so what would only warn or skip elsewhere fails, the
# project's own code is compiled with warnings as errors, and no test may skip.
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

ci=0
if [ "${VASOMER_CI:-}" = 1 ]; then
    ci=1
fi

case "$command" in
    run|test|build|bench|packages) ;;
    *) echo "usage: $0 run|test|build|bench|packages [--sanitize]" >&2; exit 2 ;;
esac
if [ "$command" = bench ] && [ "$sanitize" = ON ]; then
    echo "benchmarks measure the optimised build: bench takes no --sanitize" >&2
    exit 2
fi

# JOBS, or else CMake's own CMAKE_BUILD_PARALLEL_LEVEL, limits the compiler jobs
# and parallel tests; without either, the machine's size decides (below).
jobs=${JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-}}
if [ -n "$jobs" ] && ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a positive whole number, not \"$jobs\"" >&2
    exit 2
fi

# Said before anything is installed or built: on a machine without a display
# the build would take half an hour only to end in this message.
if [ "$command" = run ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display to show Vasomer on: neither DISPLAY nor WAYLAND_DISPLAY is set." >&2
    exit 1
fi

# Every package the build and the tests use, directly or through the Depends of
# a package named here; build_packages (a test) holds the build to this list.
# run needs the first list only: building and running the application.
packages=(
    build-essential cmake ninja-build pkg-config python3
    qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-5compat-dev
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libqt6svg6 qt6-qpa-plugins libgl-dev
    libedf-dev libxlsxwriter-dev libminizip-dev zlib1g-dev
    tzdata
)
# The tests' and benchmarks' own: about 80 more packages on a fresh machine
# (systemd and ImageMagick among their Depends), which run goes without.
test_packages=(
    libbenchmark-dev
    locales openssl
    xvfb dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0 xdotool imagemagick
)
# The Windows sources are compiled (syntax only) with the MinGW-w64 cross
# compiler; where it cannot be installed that one test skips (in CI the script
# fails instead).
windows_packages=(
    g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
)

if [ "$command" = packages ]; then
    printf '%s\n' "${packages[@]}" "${test_packages[@]}" "${windows_packages[@]}"
    exit 0
fi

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

missing_of() {
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            echo "$package"
        fi
    done
}

# Fails in CI, only warns elsewhere: on a developer's machine a missing piece
# costs the tests that need it, in CI it would let them pass by skipping.
ci_fails_else_warns() {
    if [ "$ci" = 1 ]; then
        echo "error: $1 (in CI, VASOMER_CI=1, nothing that build.sh installs may be missing)" >&2
        exit 1
    fi
    echo "warning: $1; $2" >&2
}

# A fresh desktop runs its own updates at first boot, and apt and dpkg take a
# lock for them; build.sh waits that long for it instead of failing at once.
lock_timeout=600
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
said_waiting=0

# "name (pid N)" of a process that holds one of apt's or dpkg's locks, or
# nothing. The locks are fcntl locks, which /proc/locks lists by device and
# inode; apt-get update does not wait for its lock by itself.
package_lock_holder() {
    local file keys=() pid
    for file in "${lock_files[@]}"; do
        [ -e "$file" ] && keys+=("$(stat -L -c '%Hd %Ld %i' "$file" | awk '{printf "%02x:%02x:%s", $1, $2, $3}')")
    done
    if [ ${#keys[@]} -eq 0 ] || [ ! -r /proc/locks ]; then
        return 0
    fi
    pid=$(awk -v keys=" ${keys[*]} " '$2 != "->" && index(keys, " " $6 " ") { print $5; exit }' /proc/locks)
    if [ -n "$pid" ]; then
        echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "a process") (pid $pid)"
    fi
}

# Waits, saying so once a run, until no other package manager holds a lock.
wait_for_package_lock() {
    local holder start=$SECONDS
    holder=$(package_lock_holder)
    [ -z "$holder" ] && return 0
    if [ "$said_waiting" = 0 ]; then
        echo "Waiting for another package manager to finish: $holder holds the lock (at most $((lock_timeout / 60)) minutes)..."
        said_waiting=1
    fi
    while [ -n "$holder" ]; do
        if [ $((SECONDS - start)) -ge "$lock_timeout" ]; then
            echo "the package manager's lock is still held by $holder after $((lock_timeout / 60)) minutes" >&2
            return 1
        fi
        sleep 1
        holder=$(package_lock_holder)
    done
}

# apt-get once no other package manager holds a lock. Another one may take it
# between the look and apt-get's start: apt-get install then waits by itself
# (DPkg::Lock::Timeout), apt-get update fails and is tried again.
apt_get() {
    local tries=0
    while true; do
        wait_for_package_lock || return 1
        if as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_timeout" "$@"; then
            return 0
        fi
        tries=$((tries + 1))
        if [ "$tries" -ge 3 ] || [ -z "$(package_lock_holder)" ]; then
            return 1
        fi
    done
}

wanted=("${packages[@]}")
if [ "$command" != run ]; then
    wanted+=("${test_packages[@]}")
fi
mapfile -t missing < <(missing_of "${wanted[@]}")
mapfile -t missing_windows < <(if [ "$command" = test ]; then missing_of "${windows_packages[@]}"; fi)
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_windows[@]} -gt 0 ]; then
    apt_get update || echo "warning: the package lists could not be updated" >&2
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_get install -y --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_windows[@]} -gt 0 ]; then
    echo "Installing for the Windows compile check: ${missing_windows[*]}"
    apt_get install -y --no-install-recommends "${missing_windows[@]}" \
        || ci_fails_else_warns "the MinGW-w64 cross compiler could not be installed" "the Windows compile check will skip"
fi

# Locale-dependent tests need these locales; they are generated once.
wanted_locales=(ru_RU.UTF-8 de_DE.UTF-8 en_US.UTF-8)
need_locales=()
[ "$command" = run ] && wanted_locales=()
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
    as_root locale-gen >/dev/null || ci_fails_else_warns "could not generate locales" "locale tests will be skipped"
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
if [ -z "$jobs" ]; then
    jobs=$(nproc 2>/dev/null || echo 2)
    if [ -r /proc/meminfo ]; then
        available_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
        if [ -n "$available_kb" ]; then
            by_memory=$(( available_kb / 1500000 ))
            [ "$by_memory" -lt 1 ] && by_memory=1
            [ "$by_memory" -lt "$jobs" ] && jobs=$by_memory
        fi
    fi
fi

# An existing build folder keeps the generator it was made with.
generator=()
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    generator=(-G Ninja)
fi
# In CI a warning in the project's own code fails the build, so that none
# comes back; third-party headers are system headers and stay quiet.
warnings_as_errors=OFF
if [ "$ci" = 1 ]; then
    warnings_as_errors=ON
fi
cmake -S . -B "$build_dir" "${generator[@]}" \
    -DCMAKE_BUILD_TYPE="$build_type" \
    -DVASOMER_SANITIZE="$sanitize" \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="$warnings_as_errors"

# run builds the application and what it links, not the tests, fuzz replays
# and benchmarks. Its first build is long enough to deserve a word: about
# 11 minutes of one core, shared among the jobs (user plus system time of
# that build in a new folder without ccache, the libraries compiled in
# batches of sixteen: 11.6 and 10.6 with 3 jobs on an 8-core virtual
# machine loaded by seven other builds, side by side with 24.8 and 27.1
# for every file alone; docs/building.md, Measured figures). A quiet machine takes less:
# in a fresh chroot on a nearly quiet 8-core virtual machine, 8 jobs built
# it in 74 to 83 s, where this says about 2 minutes.
run_core_minutes=11
if [ "$command" = run ]; then
    if [ ! -x "$build_dir/app/Vasomer" ]; then
        cores=$(nproc 2>/dev/null || echo 1)
        [ "$jobs" -lt "$cores" ] && cores=$jobs
        minutes=$(( (run_core_minutes + cores - 1) / cores ))
        unit=minutes
        [ "$minutes" -eq 1 ] && unit=minute
        echo "Building Vasomer for the first time: about $minutes $unit" \
             "with $cores compiler jobs on an otherwise quiet machine (longer while other work runs);" \
             "later starts build only what changed."
    fi
    cmake --build "$build_dir" --parallel "$jobs" --target Vasomer
else
    cmake --build "$build_dir" --parallel "$jobs"
fi

case "$command" in
    build)
        ;;
    test)
        export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
        export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
        # ctest counts a program whose test functions skipped as passed:
        # every test's whole output goes into the JUnit file, where the check
        # finds each skip. In CI any skip fails the run; elsewhere it is named.
        results="$PWD/$build_dir/ctest-results.xml"
        status=0
        ctest --test-dir "$build_dir" --output-on-failure --parallel "$jobs" \
            --output-junit "$results" --test-output-size-passed 16777216 || status=$?
        if [ "$ci" = 1 ]; then
            python3 tools/buildcheck/skipcheck.py "$results" || status=1
        else
            python3 tools/buildcheck/skipcheck.py --list-only "$results" || true
        fi
        exit "$status"
        ;;
    run)
        exec "$build_dir/app/Vasomer"
        ;;
    bench)
        # Not part of the tests: timings are noisy on shared machines.
        exec python3 tools/benchmarks/runbenchmarks.py "$build_dir"
        ;;
esac
