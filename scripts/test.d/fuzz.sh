#!/usr/bin/env bash
# Builds the receive-path fuzzer with clang in build/fuzz and runs it for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${FUZZ_SECONDS:-60}"
CXX=clang++ cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/fuzz -j "$(nproc)"
mkdir -p build/fuzz/corpus
# A few well-formed frames to start from: a login answer, two frames in a row, an unknown id.
printf '\x00\x06\x00\x06\x00\x02\x08\x01' > build/fuzz/corpus/login
printf '\x00\x0a\x00\x06\x00\x02\x08\x05\x00\x08\x00\x06\x00\x03\x0a\x01a' > build/fuzz/corpus/two
printf '\x00\x17\x00\x06\x00\x00' > build/fuzz/corpus/unknown
build/fuzz/receive_fuzz -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 build/fuzz/corpus 2>&1 | tail -n 15
