#!/usr/bin/env bash
# Builds the front end and the desktop executable.
#   scripts/build.sh release   -> build/release/vorq
#   scripts/build.sh test      -> build/test/vorq (WebDriver automation, loopback endpoints)
set -euo pipefail
cd "$(dirname "$0")/.."
kind="${1:-release}"

scripts/install-deps.sh
# A test build's front end also serves the pages that exist for the tests.
if [[ "$kind" == test ]]; then export VITE_TEST_PAGES=true; else unset VITE_TEST_PAGES; fi
npm run --silent build -- --logLevel warn

case "$kind" in
  release) options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) ;;
  test)
    # A test build points every outside endpoint at loopback servers that
    # the tests start themselves.
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORQ_TEST_BUILD=ON -DBUILD_TESTING=ON) ;;
  *) echo "usage: scripts/build.sh release|test" >&2; exit 2 ;;
esac
# The signed updater's feed: the build's default unless VORQ_UPDATE_FEED_URL
# names another (the run command's loopback feed); unset, an earlier choice
# is dropped so it never sticks to a later build.
if [[ -n "${VORQ_UPDATE_FEED_URL:-}" ]]; then
  options+=("-DVORQ_UPDATE_FEED_URL=$VORQ_UPDATE_FEED_URL")
else
  options+=(-UVORQ_UPDATE_FEED_URL)
fi
cmake -S . -B "build/$kind" -G Ninja -DVORQ_UI_DIST="$PWD/build/ui-dist" "${options[@]}" > /dev/null
cmake --build "build/$kind"
