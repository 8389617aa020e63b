#!/usr/bin/env bash
# Builds crypto_bench in Release, runs it, runs `openssl speed -evp
# aes-128-cbc` on the same machine for 4,080-byte messages, and prints both
# side by side (bytes per second; MB = 10^6 bytes).
#
#   scripts/bench-crypto.sh [build-dir]     (default: build-bench)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-bench}"
seconds="${BENCH_SECONDS:-3}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_SANITIZE=OFF \
      -DCORVANE_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target crypto_bench -j2 >/dev/null

json="$(mktemp)"
ossl="$(mktemp)"
trap 'rm -f "$json" "$ossl"' EXIT

"$build/engine/crypto/bench/crypto_bench" --benchmark_min_time="$seconds" \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
echo "+ openssl speed -evp aes-128-cbc -bytes 4080 -seconds $seconds"
openssl speed -evp aes-128-cbc -bytes 4080 -seconds "$seconds" >"$ossl" 2>/dev/null
echo "+ openssl speed -evp aes-128-cbc -decrypt -bytes 4080 -seconds $seconds"
openssl speed -evp aes-128-cbc -decrypt -bytes 4080 -seconds "$seconds" >>"$ossl" 2>/dev/null

python3 - "$json" "$ossl" <<'PY'
import json, re, sys
bench = json.load(open(sys.argv[1]))["benchmarks"]
# openssl prints "AES-128-CBC  <k bytes per second>" (in 1000s of bytes/s);
# the first such line is encryption, the second decryption.
rates = []
for line in open(sys.argv[2]):
    m = re.match(r"^(aes-128-cbc|AES-128-CBC)\s+([\d.]+)k", line.strip())
    if m:
        rates.append(float(m.group(2)) * 1000)
if len(rates) < 2:
    sys.exit("could not read openssl's figures")
enc, dec = rates[0], rates[1]
print()
print(f"{'openssl aes-128-cbc encrypt, 4080 B':46s} {enc/1e6:9.1f} MB/s   1.00x")
print(f"{'openssl aes-128-cbc decrypt, 4080 B':46s} {dec/1e6:9.1f} MB/s")
print()
for b in bench:
    if b.get("error_occurred"):
        continue
    rate = b["bytes_per_second"]
    name = b["name"]
    ref = dec if "Decrypt" in name else enc
    print(f"{name + ' [' + b.get('label', '') + ']':46s} {rate/1e6:9.1f} MB/s   "
          f"{rate/ref:5.2f}x openssl {'decrypt' if ref is dec else 'encrypt'}")
PY
