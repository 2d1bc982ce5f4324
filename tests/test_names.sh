#!/usr/bin/env bash
# Every test that ctest lists has a readable name: parameterized tests are
# named by their case, never by an index or a dump of their parameter's bytes.
# Usage: test_names.sh CTEST BUILD_FOLDER
set -euo pipefail
names=$(cd "$2" && "$1" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "FAILED: ctest lists no tests" >&2; exit 1; }
bad=$(grep -E '#|byte object|/[0-9]+$|[<>]' <<<"$names" || true)
if [ -n "$bad" ]; then
  echo "FAILED: tests without a readable name (give INSTANTIATE_TEST_SUITE_P a name generator):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "$(wc -l <<<"$names") test names, all readable"
