# Shared by the scripts: project root, set-up check and build steps.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=${JOBS:-$(nproc)}
# Objects compiled in one work tree are reused in another (paths below the root are relative).
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$ROOT}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

ensure_setup() {
  "$ROOT/scripts/setup"
}

configure() {
  local dir=$1; shift
  cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} "$@" >/dev/null
}

# build DIR [extra cmake args...]: everything, with CMake's Release flags unless BUILD_TYPE names
# others, so the program people run (scripts/run) is compiled the way CI tests it.
build() {
  local dir=$1; shift
  configure "$dir" "$@"
  cmake --build "$ROOT/$dir" -j "$JOBS"
}

# build_targets DIR TARGET...: only the named executables (and what they need), same flags.
build_targets() {
  local dir=$1; shift
  configure "$dir"
  cmake --build "$ROOT/$dir" -j "$JOBS" --target "$@"
}
