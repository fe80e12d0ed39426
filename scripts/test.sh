#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the C++
# unit and integration tests (CTest), short fuzz runs, the front end's unit
# tests, the browser end-to-end tests and the desktop end-to-end tests in
# the real window under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

step() { printf '\n==== %s ====\n' "$*"; }

step "build (test configuration)"
scripts/build.sh test

step "C++ tests"
ctest --test-dir build/test --output-on-failure -j "$(nproc)"

if [[ -x scripts/fuzz-stores.sh ]]; then
  step "fuzzing the store readers (bounded)"
  scripts/fuzz-stores.sh
fi

step "front-end type check and layering"
npm run --silent typecheck
node tools/check-ui-layers.mjs

step "front-end unit tests"
npx vitest run --config vitest.config.ts

step "browser end-to-end tests"
npx vitest run --config vitest.browser.config.ts

step "desktop end-to-end tests (real window under Xvfb)"
VORQ_TEST_BINARY="$PWD/build/test/vorq" \
  xvfb-run -a -s "-screen 0 1600x1000x24" npx vitest run --config vitest.desktop.config.ts
