#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build-fuzz/ (see sanitizer-tree.sh) and runs each for the given number of seconds (default 60),
# starting from the seeds the build writes and from what earlier runs in this tree found. Fails on
# any crash, hang, leak, memory blow-up or sanitizer report; the input that caused it is kept in
# build-fuzz/fuzz-findings/<target>/ and the log in build-fuzz/fuzz-logs/<target>.log.
#
# Usage: scripts/fuzz.sh [seconds] [target]...   (targets by name, all by default)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true

source scripts/sanitizer-tree.sh

# Configuring writes the list of targets and their seed folders.
mapfile -t entries < <(grep -v '^$' build-fuzz/fuzz-targets.txt)

selected=()
for entry in "${entries[@]}"; do
    name="${entry%%:*}"
    if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then
        selected+=("$entry")
    fi
done
[ ${#selected[@]} -gt 0 ] || { echo "fuzz.sh: no such target: $*" >&2; exit 2; }

cmake --build build-fuzz --target swingloom_fuzz_corpus "${selected[@]%%:*}" --parallel "$(nproc)"

failed=()
for entry in "${selected[@]}"; do
    name="${entry%%:*}"
    seeds="build-fuzz/fuzz-seeds/${entry#*:}"
    corpus="build-fuzz/fuzz-corpus/$name"
    findings="build-fuzz/fuzz-findings/$name"
    log="build-fuzz/fuzz-logs/$name.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"

    echo "== $name: ${seconds}s"
    # -timeout is per input: far above the slowest legitimate input, so that only a hang trips it.
    if scripts/with-temp-home.sh "build-fuzz/$name" "$corpus" "$seeds" \
           -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -max_len=65536 \
           -print_final_stats=1 -artifact_prefix="$findings/" > "$log" 2>&1; then
        grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|cov: ' "$log" | tail -3 | sed 's/^/   /'
    else
        echo "   FAILED: see $log"
        tail -n 40 "$log" | sed 's/^/   /'
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: ${#failed[@]} target(s) found faults: ${failed[*]}"
    exit 1
fi

echo "fuzz.sh: ${#selected[@]} passed, 0 failed"
