#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each one for a bounded time on a
# scratch copy of its seed corpus; any crash, hang, leak or sanitizer report fails the run.
#
# Usage: scripts/fuzz.sh [seconds per target]   (default 10; FUZZ_SECONDS works too)
#        scripts/fuzz.sh --build-only
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."

SECONDS_PER_TARGET=${FUZZ_SECONDS:-10}
[[ ${1:-} =~ ^[0-9]+$ ]] && SECONDS_PER_TARGET=$1
TARGETS=(channel_list driver_config panel_file binary_recording csv_recording)
BUILD=build-fuzz
ARTIFACTS=$PWD/$BUILD/artifacts

build_fuzzers() {
  cmake --preset fuzz >/dev/null 2>&1 || cmake --fresh --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$(nproc)" --target "${TARGETS[@]/%/_fuzzer}"
}

# Seeds past the panel file's limits (nesting, size) are made here, not kept in the repository: each
# is half a megabyte or more of repetition.
add_panel_seeds_past_the_limits() {  # corpus folder
  local corpus=$1 minimal=fuzz/corpus/panel_file/minimal.ui
  { head -n 6 "$minimal"; printf '<widget>%.0s' $(seq 30000); echo; tail -n +7 "$minimal"; } >"$corpus/deep_nesting.ui"
  local padding=$((1024 * 1024 + 1 - $(stat -c %s "$minimal") - 7))
  { cat "$minimal"; printf '<!--'; head -c "$padding" /dev/zero | tr '\0' ' '; printf -- '-->'; } >"$corpus/larger_than_limit.ui"
}

# run_target <name> <scratch folder>: prints one summary line; the full log stays in the scratch
# folder and is shown only when the target fails.
run_target() {
  local name=$1 scratch=$2
  local corpus=$scratch/corpus-$name log=$scratch/$name.log
  cp -r "fuzz/corpus/$name" "$corpus"
  [ "$name" = panel_file ] && add_panel_seeds_past_the_limits "$corpus"
  if TMPDIR=$scratch "$BUILD/bin/${name}_fuzzer" "$corpus" -dict="fuzz/$name.dict" \
      -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$ARTIFACTS/$name-" >"$log" 2>&1; then
    echo "fuzz $name: $(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}') executions," \
         "corpus $(find "$corpus" -type f | wc -l) inputs, no findings"
    return 0
  fi
  echo "fuzz $name: FAILED; end of its log:" >&2
  tail -n 60 "$log" >&2
  return 1
}

main() {
  build_fuzzers
  [ "${1:-}" = --build-only ] && return 0
  mkdir -p "$ARTIFACTS"
  local failed=0
  SCRATCH=$(mktemp -d)
  trap 'rm -rf "$SCRATCH"' EXIT
  export QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=detect_leaks=1
  cat tests/sanitizer/leak_suppressions.txt fuzz/qt_leak_suppressions.txt >"$SCRATCH/leak_suppressions.txt"
  export LSAN_OPTIONS=suppressions=$SCRATCH/leak_suppressions.txt
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Each target runs for a set time, not a set amount of work: one per core at once.
  local name pids=()
  for name in "${TARGETS[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do sleep 0.2; done
    run_target "$name" "$SCRATCH" >"$SCRATCH/$name.summary" 2>&1 &
    pids+=($!)
  done
  for index in "${!TARGETS[@]}"; do
    wait "${pids[$index]}" || failed=1
    cat "$SCRATCH/${TARGETS[$index]}.summary"
  done
  [ "$failed" = 0 ] || echo "fuzz: findings are in $ARTIFACTS" >&2
  return "$failed"
}

main "$@"
