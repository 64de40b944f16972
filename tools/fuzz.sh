#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for a bounded time.
# FUZZ_SECONDS sets the time per target (default 45), as many targets at a time
# as there are cores; any finding fails.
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
if [ ${#targets[@]} -eq 0 ]; then
  # Every target the fuzz folder lists.
  cmake --build build-fuzz -j"$jobs" --target fuzz_all
  for binary in build-fuzz/bin/fuzz_*; do targets+=("$(basename "$binary")"); done
else
  cmake --build build-fuzz -j"$jobs" --target "${targets[@]}"
fi

work=build-fuzz/corpus
# Runs one target for its time; its log holds the counts.
fuzz_one() {
  local target=$1 corpus="$work/$1" log="build-fuzz/$1.log"
  mkdir -p "$corpus"
  local seeds
  case $target in
    fuzz_strokes) seeds=("$root"/fuzz/seeds/strokes/*) ;;
    fuzz_script) seeds=("$root"/fuzz/seeds/script/*) ;;
    fuzz_sauce) seeds=("$root"/fuzz/seeds/sauce/*) ;;
    fuzz_artpack)
      # Small packs of every kind, made here with the archivers.
      local into
      into=$(cd "$corpus" && pwd)
      (cd "$root/art" && zip -q -0 "$into/stored.zip" LOGO.ANS KIT.LIT && zip -q -9 "$into/deflated.zip" LOGO.ANS &&
        7z a -bd -bso0 "$into/pack.7z" LOGO.ANS && tar cf "$into/pack.tar" LOGO.ANS &&
        lha a "$into/pack.lzh" LOGO.ANS >/dev/null && arj a "$into/pack.arj" LOGO.ANS >/dev/null) || true
      seeds=() ;;
    fuzz_arj)
      local into
      into=$(cd "$corpus" && pwd)
      (cd "$root/art" && for m in 0 1 4; do arj a -m$m "$into/pack$m.arj" LOGO.ANS KIT.LIT >/dev/null; done) || true
      seeds=() ;;
    *) seeds=("$root"/art/*) ;;
  esac
  for s in "${seeds[@]}"; do [ -f "$s" ] && cp "$s" "$corpus/"; done
  ASAN_OPTIONS=detect_leaks=0 "build-fuzz/bin/$target" "$corpus" -max_total_time="$seconds" \
    -timeout=20 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="build-fuzz/$target-" >"$log" 2>&1
}

# One target a core: a new one starts as soon as one ends.
failed=0
declare -A running=()
finished() {
  local pid=$1 status=$2 target=${running[$1]}
  unset "running[$pid]"
  if [ "$status" -ne 0 ]; then
    tail -60 "build-fuzz/$target.log"
    echo "FINDING in $target (log: build-fuzz/$target.log)"
    failed=1
  else
    echo "$target: $(grep -E 'Done [0-9]+ runs' "build-fuzz/$target.log" | tail -1)"
  fi
}
for target in "${targets[@]}"; do
  while [ ${#running[@]} -ge "$jobs" ]; do
    status=0; wait -n -p pid "${!running[@]}" || status=$?
    finished "$pid" "$status"
  done
  echo "== $target for ${seconds}s"
  fuzz_one "$target" & running[$!]=$target
done
while [ ${#running[@]} -gt 0 ]; do
  status=0; wait -n -p pid "${!running[@]}" || status=$?
  finished "$pid" "$status"
done
[ $failed -eq 0 ] || exit 1
echo "== fuzzing found nothing"
