# Shared by the scripts: the repository root and the number of parallel jobs.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
# Compiler cache hits across clones in other folders: paths below the root are hashed relative
# to it, and the build folder is left out of the hash.
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Files compiled with a precompiled header are cached too: the header's defines and time macros
# are the build's own, the same for every file of a library.
export CCACHE_SLOPPINESS="pch_defines,time_macros"
