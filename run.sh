#!/usr/bin/env bash
# Installs what is missing, builds, lays a ready data folder beside the
# program in ./app and starts it. Extra arguments go to the set-up tool
# (for example --nome "ACADEMIA XYZ" --fone "(11)1234-5678").
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvanel korvanel-setup -j"$(nproc)"
mkdir -p app
cp -f build/korvanel app/korvanel
./build/src/setup/korvanel-setup app "$@"
exec ./app/korvanel
