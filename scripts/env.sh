# Shared settings of the project's scripts: where the caches live (outside the
# clone, so a fresh clone reuses them) and how ccache treats paths.
quelor_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export QUELOR_CACHE_DIR="${QUELOR_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/quelor}"
export CCACHE_DIR="${CCACHE_DIR:-$QUELOR_CACHE_DIR/ccache}"
# Paths inside the clone are hashed relative to it, so clones in other folders share hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$quelor_root")}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
jobs=$(nproc 2> /dev/null || echo 2)
# Builds and packages made from one commit are the same whenever they are made:
# the compiler takes this as the date and time the framework compiles in, and
# the packaging tools as every file's time stamp.
if [[ -z "${SOURCE_DATE_EPOCH:-}" ]] && commit_time=$(git -C "$quelor_root" log -1 --format=%ct 2> /dev/null); then
    export SOURCE_DATE_EPOCH="$commit_time"
fi
