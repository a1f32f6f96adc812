#!/usr/bin/env bash
# Installs the browser test's npm packages (puppeteer-core, pinned by tests/web/package-lock.json)
# into tests/web/node_modules, again only when the lock file changed.
set -euo pipefail
cd "$(dirname "$0")/../tests/web"
stamp=node_modules/.carpark-lock
if [ -f "$stamp" ] && cmp -s package-lock.json "$stamp"; then
  exit 0
fi
npm ci --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
