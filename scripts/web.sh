#!/usr/bin/env bash
# Installs what is missing, builds the web game into build-web/ and serves it on
# 127.0.0.1 (the address is printed; FUWARIKA_WEB_PORT picks the port, 8080 by
# default: the saves belong to the address, so keep it the same between runs).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
frontends/web/build.sh build-web
exec node frontends/web/serve.mjs build-web/site "${FUWARIKA_WEB_PORT:-8080}"
