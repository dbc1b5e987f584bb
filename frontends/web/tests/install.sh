#!/bin/sh
# Installs the tests' npm packages exactly as package-lock.json pins them (npm ci),
# only when they are missing or the lock file changed. No browser is downloaded:
# the tests drive Debian's Chromium. Checkouts installing at once take turns.
set -eu
cd "$(dirname "$0")"
exec 9>"${TMPDIR:-/tmp}/fuwarika-web-npm.lock"
flock 9
if cmp -s package-lock.json node_modules/.fuwarika-installed 2>/dev/null; then exit 0; fi
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
cp package-lock.json node_modules/.fuwarika-installed
