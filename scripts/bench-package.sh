#!/usr/bin/env bash
# Packaging benchmark.  Times `sealpack pack` of one 1 MiB, 64 MiB and 250 MiB
# file, and `sealpack batch` of 1,000 files of 100 KiB, against programs that
# do comparable work on the same files:
#   cat                            copying the file (the floor)
#   openssl enc -aes-128-cbc       AES with a given key
#   age -r                         encryption for a recipient's key
#   gpg --symmetric                encryption under a passphrase (no compression)
# The peers of the batch run through `xargs -P2` (cp stands in for cat), as
# does `sealpack pack` itself for comparison.  hyperfine makes the runs
# (warmed up, the page cache hot, outputs removed before each run, JSON
# kept); GNU time gives the peak resident size of each (for several
# processes, the largest of them).  Prints one table: the median time, its
# ratio to the first line of its group, and the peak memory.
#
#   scripts/bench-package.sh [build-dir]    (default: build/release)
#
# BENCH_OUT names the folder for the JSON files and the table (default:
# build/bench).  Run it on an idle machine: the table says how busy it was.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
build="${1:-build/release}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
out="${BENCH_OUT:-$root/build/bench}"
case "$out" in /*) ;; *) out="$root/$out" ;; esac

# The benchmark's own tools, installed when missing (not needed by the tests).
BENCH_PACKAGES=(hyperfine time age gnupg openssl python3)
missing=()
for p in "${BENCH_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "bench: installing ${missing[*]}" >&2
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ "$build" = "$root/build/release" ]; then
  scripts/setup.sh release >/dev/null
fi

sealpack="$build/tools/sealpack/sealpack"
service="$build/tools/packservice/corvane-service"
export LD_LIBRARY_PATH="$build/engine${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"  # the engine of this build
mkdir -p "$out"
rm -f "$out"/single-*.json "$out"/batch-*.json "$out/table.md"
work="$(mktemp -d "${TMPDIR:-/tmp}/corvane-bench-XXXXXX")"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
export CORVANE_SHM_PREFIX="bench$$"
"$service" --foreground 2>"$work/service.log" &
service_pid=$!
cleanup() {
  kill -TERM "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  gpgconf --kill gpg-agent 2>/dev/null || true
  # The channels' locks outlive the service.
  rm -f "/dev/shm/corvane-$(id -u)-${CORVANE_SHM_PREFIX}"*
  rm -rf "$work"
}
trap cleanup EXIT
# Serving once its process id is in the request channel's header.
header="/dev/shm/corvane-$(id -u)-${CORVANE_SHM_PREFIX}wPipe_MMap"
for _ in $(seq 200); do
  [ -e "$header" ] && [ "$(od -An -tu4 -N4 "$header" | tr -d ' ')" = "$service_pid" ] && break
  sleep 0.05
done

printf 'Qz7!rmKpw\n' > "$work/password"
age-keygen -o "$work/age.key" 2>/dev/null
recipient="$(grep -o 'age1[0-9a-z]*' "$work/age.key" | head -1)"
key=000102030405060708090a0b0c0d0e0f
load_before="$(cut -d' ' -f1-3 /proc/loadavg)"

# peak LABEL CMD...: the peak resident size (KiB) of one run.
peak() {
  local label="$1"; shift
  /usr/bin/time -f "%M" -o "$work/peak" "$@" >"$work/peak.out" 2>"$work/peak.err" || {
    echo "bench: $label failed:" >&2; cat "$work/peak.err" >&2; exit 1; }
  printf '%s\t%s\n' "$label" "$(tail -1 "$work/peak")" >>"$work/peaks"
}

# single MIB WARMUP RUNS: one file through each program.
single() {
  local mib="$1" warmup="$2" runs="$3" src="$work/in-$1.bin" o="$work/o"
  local bytes=$((mib * 1048576))
  head -c "$bytes" /dev/urandom >"$src"
  cat "$src" >/dev/null
  local -a names=(cat "openssl enc" "age -r" "gpg --symmetric" "sealpack pack")
  local -a cmds=(
    "cat $src"
    "openssl enc -aes-128-cbc -K $key -iv $key -in $src -out $o.enc"
    "age -r $recipient -o $o.age $src"
    "gpg --batch --yes --quiet --symmetric --compress-algo none --passphrase-file $work/password -o $o.gpg $src"
    "$sealpack pack --quiet --password-file $work/password -o $o.qlx $src"
  )
  echo "bench: $mib MiB ..." >&2
  local -a args=()
  for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
  hyperfine -N --style none --warmup "$warmup" --runs "$runs" --output "$o.cat" \
    --prepare "rm -f $o.cat $o.enc $o.age $o.gpg $o.qlx" --export-json "$out/single-$mib.json" "${args[@]}" \
    >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log" >&2; exit 1; }
  for i in "${!names[@]}"; do
    rm -f "$o".*
    # shellcheck disable=SC2086
    peak "$mib MiB|${names[$i]}" ${cmds[$i]}
  done
  rm -f "$src" "$o".*
}

# batch WARMUP RUNS: 1,000 files of 100 KiB.
batch() {
  local warmup="$1" runs="$2" files=1000 in="$work/files" o="$work/packages"
  mkdir -p "$in"
  for i in $(seq "$files"); do head -c 102400 /dev/urandom >"$in/f$i.pdf"; done
  cat "$in"/* >/dev/null
  (cd "$in" && ls) >"$work/list"
  head -20 "$work/list" >"$work/list20"  # for the peak memory of the xargs runs
  : >"$work/jobs"
  while read -r f; do
    echo "-o $o/${f%.pdf}.qlx --password-file $work/password $in/$f" >>"$work/jobs"
  done <"$work/list"
  local xargs="xargs -P2 -a $work/list -I{}"
  local -a names=(cp "openssl enc" "age -r" "gpg --symmetric" "sealpack pack" "sealpack batch -j2")
  local -a cmds=(
    "$xargs cp $in/{} $o/{}"
    "$xargs openssl enc -aes-128-cbc -K $key -iv $key -in $in/{} -out $o/{}.enc"
    "$xargs age -r $recipient -o $o/{}.age $in/{}"
    "$xargs gpg --batch --yes --quiet --symmetric --compress-algo none --passphrase-file $work/password -o $o/{}.gpg $in/{}"
    "$xargs $sealpack pack --quiet --password-file $work/password -o $o/{}.qlx $in/{}"
    "$sealpack batch --quiet -j2 $work/jobs"
  )
  if ! "$sealpack" batch --help >/dev/null 2>&1; then
    unset 'names[5]' 'cmds[5]'  # a build without the batch mode
  fi
  echo "bench: $files files of 100 KiB ..." >&2
  for i in "${!names[@]}"; do
    # gpg spends about 0.2 s of processor time on each passphrase: one run.
    local w="$warmup" r="$runs"
    [ "${names[$i]}" = "gpg --symmetric" ] && w=0 r=1
    hyperfine -N --style none --warmup "$w" --runs "$r" --prepare "sh -c 'rm -rf $o && mkdir $o'" \
      --export-json "$out/batch-$i.json" -n "${names[$i]}" "${cmds[$i]}" \
      >"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log" >&2; exit 1; }
    rm -rf "$o" && mkdir "$o"
    # The peak of one process per file does not depend on how many files
    # there are: 20 of them will do.
    # shellcheck disable=SC2086
    peak "1000 x 100 KiB|${names[$i]}" ${cmds[$i]/"-a $work/list "/"-a $work/list20 "}
  done
  if [ -n "${cmds[5]:-}" ]; then
    # Flat in the number of jobs: the same batch cut to 100 jobs.
    head -100 "$work/jobs" >"$work/jobs100"
    rm -rf "$o" && mkdir "$o"
    peak "100 x 100 KiB|sealpack batch -j2" "$sealpack" batch --quiet -j2 "$work/jobs100"
  fi
  rm -rf "$in" "$o"
}

: >"$work/peaks"
single 1 5 40
single 64 2 10
single 250 1 5
batch 1 3

python3 - "$out" "$work/peaks" "$load_before" <<'PY' | tee "$out/table.md"
import json, os, platform, sys, time
out, peaks_file, load_before = sys.argv[1:4]
peaks = {}
for line in open(peaks_file):
    label, kib = line.rstrip("\n").split("\t")
    peaks[label] = int(kib)
def cpu():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return platform.processor()
def show(seconds):
    return f"{seconds * 1000:8.1f} ms" if seconds < 1 else f"{seconds:8.2f} s "
groups = [("1 MiB", ["single-1.json"]), ("64 MiB", ["single-64.json"]), ("250 MiB", ["single-250.json"]),
          ("1000 x 100 KiB", sorted((f for f in os.listdir(out) if f.startswith("batch-")),
                                    key=lambda f: int(f[6:-5])))]
# The load at the start is the machine's own; later it holds the benchmark's.
print(f"Packaging benchmark, {time.strftime('%Y-%m-%d')}, {cpu()}, {os.cpu_count()} cores, "
      f"Linux {platform.release()}; load average {load_before} (1, 5, 15 minutes) at the start.")
print()
print("| job | program | median | ratio | peak memory |")
print("|---|---|---:|---:|---:|")
for group, files in groups:
    files = [f for f in files if os.path.exists(os.path.join(out, f))]
    if not files:
        continue
    results = [r for f in files for r in json.load(open(os.path.join(out, f)))["results"]]
    base = results[0]["median"]
    for r in results:
        kib = peaks.get(f"{group}|{r['command']}")
        memory = f"{kib / 1024:.1f} MiB" if kib else ""
        print(f"| {group} | {r['command']} | {show(r['median']).strip()} | {r['median'] / base:.2f}x | {memory} |")
extra = peaks.get("100 x 100 KiB|sealpack batch -j2")
if extra:
    print()
    print(f"Peak memory of sealpack batch -j2: {extra / 1024:.1f} MiB for 100 jobs, "
          f"{peaks.get('1000 x 100 KiB|sealpack batch -j2', 0) / 1024:.1f} MiB for 1,000.")
PY
echo "bench: hyperfine's JSON files and the table are in $out" >&2
