# Sourced by the benchmarks of tessaly-convert: the build tree (first argument, default build),
# the tool, the cache of inputs and a scratch folder removed at exit.
build=$(realpath "${1:-build}")
tool="$build/tools/tessaly-convert"
cache=${BENCH_CACHE:-$build/bench-inputs}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$tool" ] || { echo "no $tool: build first" >&2; exit 1; }
mkdir -p "$cache"
