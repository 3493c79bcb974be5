#!/usr/bin/env bash
# Builds the fuzz preset and runs each fuzz target for FUZZ_SECONDS (default 60) under AddressSanitizer, starting
# from its kept inputs. New inputs gather in build/fuzz/corpus/<target>; a finding is written to
# build/fuzz/findings/<target>/ and fails the run: mend it, then keep it in Tests/Fuzz/Regressions/<target>/.
# FUZZ_TARGETS, when set, names the targets to run (such as "Sidecar Capsule").
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
cd "$root"
"$root/Scripts/build.sh" fuzz
kept="$root/Tests/Fuzz"
out="$root/build/fuzz"
targets=${FUZZ_TARGETS:-$(cd "$out/fuzz" && ls Fuzz* | sed 's/^Fuzz//')}
failed=()
for target in $targets; do
    echo "== fuzz $target for ${seconds}s" >&2
    mkdir -p "$out/corpus/$target" "$out/findings/$target" "$kept/Seeds/$target" "$kept/Regressions/$target"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS="suppressions=$root/Scripts/lsan-suppressions.txt:print_suppressions=0" \
        "$out/fuzz/Fuzz$target" -max_total_time="$seconds" \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/findings/$target/" \
        "$out/corpus/$target" "$kept/Seeds/$target" "$kept/Regressions/$target" \
        >"$out/findings/$target.log" 2>&1; then
        failed+=("$target")
        tail -n 40 "$out/findings/$target.log" >&2
    fi
    grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$out/findings/$target.log" >&2 || true
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "findings in: ${failed[*]} (see build/fuzz/findings/)" >&2
    exit 1
fi
