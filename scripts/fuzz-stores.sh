#!/usr/bin/env bash
# Builds the fuzz targets of the two local stores with clang (libFuzzer,
# AddressSanitizer with leak checks, UndefinedBehaviorSanitizer) in
# build/fuzz and runs each for a bounded time. FUZZ_SECONDS sets the time
# per target (default 20).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-20}"
sanitizers="address,undefined"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,$sanitizers -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
  -DBUILD_TESTING=OFF -DVORQ_FUZZ=ON >/dev/null

targets=(
  "vorq_fuzz_log_text:src/request_log"
  "vorq_fuzz_display_store:src/response_display"
)
for item in "${targets[@]}"; do
  cmake --build "$build" --target "${item%%:*}"
done

for item in "${targets[@]}"; do
  target="${item%%:*}"
  module="${item#*:}"
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/$module/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus" "$root/$module/fuzz/seeds"
done
