#!/usr/bin/env bash
# Installs what is missing, builds, lays a ready data folder beside the
# program in ./app and starts it. Extra arguments go to the set-up tool
# (for example --nome "ACADEMIA XYZ" --fone "(11)1234-5678").
set -euo pipefail
cd "$(dirname "$0")"
# A second copy on the same folder would take the set-up's changes while the
# first still shows the old ones; the program here is closed first.
if [ -e app/korvanel ]; then
    here="$(realpath app/korvanel)"
    for exe in /proc/[0-9]*/exe; do
        if [ "$(readlink "$exe" 2>/dev/null | sed 's/ (deleted)$//')" = "$here" ]; then
            echo "O Korvanel de ./app está aberto (processo ${exe//[^0-9]/}): feche-o antes de rodar ./run.sh." >&2
            exit 1
        fi
    done
fi
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target korvanel korvanel-setup -j"$(nproc)"
mkdir -p app
cp -f build/korvanel app/korvanel
./build/src/setup/korvanel-setup app "$@"
exec ./app/korvanel
