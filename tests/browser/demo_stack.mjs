// The demo stack and the browser for the browser tests: starts
// scripts/demo.sh on free ports, waits until it answers, and launches
// Debian's chromium through playwright-core (installed by run.sh into the
// build folder; a browser is never downloaded).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

export const top = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const build = path.resolve(process.env.HODOMEX_BUILD || path.join(top, 'build'));
export const shots = path.join(build, 'browser-shots');

function portIsFree(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

// The kernel hands out its ephemeral ports (the local ends of outgoing
// connections) from this range; a port drawn from it may be taken by some
// connection between the check below and the daemon's bind.
function ephemeralPortsStart() {
  try {
    const [low] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/);
    const start = Number(low);
    if (Number.isInteger(start) && start > 0) return start;
  } catch {
    // Not Linux, or no procfs: the common default below.
  }
  return 32768;
}

// `count` consecutive free ports below the ephemeral range (the demo's
// web server takes the first, its daemons the next four).
export async function freePortRange(count = 5) {
  const lowest = 10000;
  const span = Math.max(ephemeralPortsStart() - count - lowest, 1);
  for (let tries = 0; tries < 50; tries++) {
    const base = lowest + Math.floor(Math.random() * span);
    let free = true;
    for (let p = base; p < base + count && free; p++) free = await portIsFree(p);
    if (free) return base;
  }
  throw new Error('no free port range on 127.0.0.1');
}

// `env` adds to demo.sh's environment (DEMO_DATA, DEMO_COUNTRY, ...).
export async function startDemo(env = {}) {
  const port = await freePortRange();
  const ready = path.join(build, `browser-demo-${port}.ready`);
  fs.rmSync(ready, { force: true });
  const child = spawn('bash', [path.join(top, 'scripts', 'demo.sh'), build], {
    env: { ...process.env, ...env, PORT: String(port), DEMO_READY_FILE: ready },
    stdio: ['ignore', 'pipe', 'pipe'],
    detached: true,
  });
  let output = '';
  child.stdout.on('data', (d) => { output += d; });
  child.stderr.on('data', (d) => { output += d; });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const deadline = Date.now() + (Number(process.env.DEMO_START_SECONDS) || 900) * 1000;
  while (!fs.existsSync(ready)) {
    if (child.exitCode !== null) throw new Error(`demo.sh exited early:\n${output}`);
    if (Date.now() > deadline) {
      process.kill(-child.pid, 'SIGTERM');
      throw new Error(`demo.sh did not get ready:\n${output}`);
    }
    await new Promise((r) => setTimeout(r, 200));
  }
  return {
    url: `http://127.0.0.1:${port}`,
    output: () => output,
    // Servers whose programs were built and started (routed, searchd, ...).
    started: (name) => !output.includes(`${name} is not built yet`) && !output.includes(`${name} not started`)
      && !output.includes(`${name} did not start`),
    async stop() {
      if (child.exitCode === null) {
        child.kill('SIGINT');  // demo.sh stops what it started
        await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
        if (child.exitCode === null) process.kill(-child.pid, 'SIGKILL');
      }
      // The run's folder (as root a folder outside the build, which
      // build/demo/PORT points to): each test run takes new ports.
      const folder = path.join(build, 'demo', String(port));
      try {
        fs.rmSync(fs.realpathSync(folder), { recursive: true, force: true });
      } catch { /* never made */ }
      fs.rmSync(folder, { recursive: true, force: true });
      fs.rmSync(`${folder}.lock`, { force: true });
    },
  };
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch { /* try the next name */ }
  }
  throw new Error('chromium is not on PATH (Debian package chromium; or set CHROMIUM)');
}

export async function launchBrowser() {
  const modules = process.env.PLAYWRIGHT_MODULES || path.join(build, 'browser', 'node_modules');
  const require = createRequire(path.join(modules, 'index.js'));
  const { chromium } = require('playwright-core');
  return chromium.launch({
    executablePath: chromiumPath(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
  });
}

export async function screenshot(page, name) {
  fs.mkdirSync(shots, { recursive: true });
  const file = path.join(shots, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  return file;
}
