#!/usr/bin/env bash
# The browser tests: installs playwright-core (tests/browser/package.json)
# into BUILD/browser with npm, then runs the tests with node's test runner
# against a demo stack they start themselves. Chromium is Debian's, found on
# PATH (or named by CHROMIUM); no browser is ever downloaded.
#   tests/browser/run.sh [BUILD]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
modules="$build/browser"
mkdir -p "$modules"
if ! cmp -s "$top/tests/browser/package.json" "$modules/package.json" || [ ! -d "$modules/node_modules/playwright-core" ]; then
  cp "$top/tests/browser/package.json" "$modules/package.json"
  (cd "$modules" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --silent)
fi
export HODOMEX_BUILD="$build"
# Screenshots of this run only.
rm -rf "$build/browser-shots"
exec node --test --test-concurrency=1 "$top/tests/browser/"*.test.mjs
