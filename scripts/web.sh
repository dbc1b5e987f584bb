#!/usr/bin/env bash
# Installs what is missing, builds the web game into build-web/ and serves it on
# 127.0.0.1 with fuwarika-server (built into build/; node's serve.mjs stands in
# when it cannot be built). The address is printed; FUWARIKA_WEB_PORT picks the
# port, 8080 by default: the saves belong to the address, so keep it the same
# between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh
jobs=${FUWARIKA_JOBS:-$(nproc)}
frontends/web/build.sh build-web "$jobs"
port=${FUWARIKA_WEB_PORT:-8080}
if cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >build-web/server-configure.log 2>&1 &&
   cmake --build build --target fuwarika-server -j "$jobs" >build-web/server-build.log 2>&1; then
  exec build/bin/fuwarika-server --site build-web/site --headers frontends/web/headers.json --port "$port"
fi
echo "fuwarika: fuwarika-server did not build (build-web/server-build.log); serving with node" >&2
exec node frontends/web/serve.mjs build-web/site "$port"
