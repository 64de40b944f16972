#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 45); any finding fails.
#   FUZZ_SECONDS=3600 bash tools/fuzz.sh          # an hour each
#   bash tools/fuzz.sh fuzz_strokes               # one target
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${FUZZ_SECONDS:-45}
jobs=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTO_FUZZ=ON \
  -DVANTO_TESTS=OFF -DVANTO_BENCHMARKS=OFF >/dev/null
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_viewtext25 fuzz_viewtext50 fuzz_viewvga640 fuzz_viewoverview fuzz_escape fuzz_strokes fuzz_script)
cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"

work=build-fuzz/corpus
for target in "${targets[@]}"; do
  corpus="$work/$target"
  mkdir -p "$corpus"
  case $target in
    fuzz_strokes) seeds=("$root"/fuzz/seeds/strokes/*) ;;
    fuzz_script) seeds=("$root"/fuzz/seeds/script/* "$root"/tests/scripts/* ) ;;
    *) seeds=("$root"/art/*) ;;
  esac
  for s in "${seeds[@]}"; do [ -f "$s" ] && cp "$s" "$corpus/" ; done
  echo "== $target for ${seconds}s"
  log="build-fuzz/$target.log"
  if ! ASAN_OPTIONS=detect_leaks=0 "build-fuzz/bin/$target" "$corpus" -max_total_time="$seconds" \
      -timeout=20 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="build-fuzz/$target-" >"$log" 2>&1; then
    tail -60 "$log"
    echo "FINDING in $target (log: $log)"
    exit 1
  fi
  grep -E '^#[0-9]+.*DONE|Done [0-9]+ runs' "$log" | tail -2
done
echo "== fuzzing found nothing"
