// What every browser test of the web edition shares: Debian's Chromium found on PATH, the built
// page served by python3's static server on the loopback, waiting for a condition, and the named
// checks whose failures are counted and reported at the end.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

// CHROMIUM=path overrides PATH.
function FindChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('chromium not found on PATH (scripts/install-deps installs Debian\'s)');
}

// python3's static server of `dir` on a free port of the loopback; resolves with its address.
function Serve(dir) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
                                     '--directory', dir], { stdio: ['ignore', 'pipe', 'pipe'] });
    server.stdout.on('data', (chunk) => {
      const m = /port (\d+)/.exec(String(chunk));
      if (m) resolve({ server, url: `http://127.0.0.1:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`http.server exited with ${code}`)));
  });
}

// The first truthy value of `body`, asked every 100 ms; throws after timeoutMs.
async function WaitFor(what, body, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await body();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Named checks: each one's failure is printed with its stack and counted; Report() ends the
// process with status 1 when any failed.
function Checks() {
  const failures = [];
  const check = async (name, body) => {
    try {
      await body();
      console.log(`ok   ${name}`);
    } catch (e) {
      failures.push(name);
      console.log(`FAIL ${name}\n${e.stack || e.message}`);
    }
  };
  const Report = () => {
    if (failures.length === 0) return;
    console.log(`${failures.length} failed: ${failures.join('; ')}`);
    process.exit(1);
  };
  return { check, Report };
}

module.exports = { FindChromium, Serve, WaitFor, Checks };
