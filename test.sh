#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
python3 scripts/check-layers.py
python3 scripts/check-columns.py
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON >/dev/null
cmake --build build -j"$(nproc)"
source scripts/test-servers.sh
trap stop_test_servers EXIT
start_test_servers
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
