// The site's pages are written with their includes in place (build-pages.mjs).
// This runs the built program on the same requests twice, once on those
// pages and once on pages that still include their parts, and checks that
// the answers hold the same lines but for the include lines, which the
// program echoes, and empty lines (the site has no text whose empty lines
// show: no pre or textarea element). The full trip page is planned against the benchmark's stub
// servers, which answer a 50-maneuver route with maps and points of
// interest. Needs the build (HODOMEX_BUILD, as run.sh sets it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { buildAll, languages } from '../../site/build-pages.mjs';
import { top, build, freePortRange } from './demo_stack.mjs';

const program = path.join(build, 'bin', 'hodomex');
const stubServers = path.join(build, 'bin', 'bench_stub_servers');
let root;
let folders;
let stubs;

async function listening(port) {
  for (let tries = 0; tries < 100; tries++) {
    const up = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => { socket.destroy(); resolve(true); });
      socket.once('error', () => resolve(false));
    });
    if (up) return;
    await new Promise((r) => setTimeout(r, 50));
  }
  throw new Error(`nothing listens on port ${port}`);
}

// A working directory with the site's INI, its servers the stub servers,
// its pages those under `pageRoot`.
function programFolder(name, pageRoot, [routePort, searchPort, keyPort]) {
  const folder = path.join(root, name);
  fs.mkdirSync(path.join(folder, 'log'), { recursive: true });
  const ini = fs.readFileSync(path.join(top, 'site', 'kxhodomex.ini.in'), 'utf8')
    .replaceAll('@SITE_DIR@', path.join(top, 'site'))
    .replaceAll('@RUN_DIR@', folder)
    .replaceAll('@PORT@', String(keyPort))
    .replace(/^LanguagePath = .*$/m, `LanguagePath = ${pageRoot}`)
    .replace(/^UseBroker = 1$/gm, 'UseBroker = 0')
    .replace(/^BrokerIPName/gm, 'ServerIPName')
    .replace(/^BrokerPort = @ROUTE_BROKER_PORT@$/m, `ServerPort = ${routePort}`)
    .replace(/^BrokerPort = @SEARCH_BROKER_PORT@$/m, `ServerPort = ${searchPort}`);
  fs.writeFileSync(path.join(folder, 'kxhodomex.ini'), ini);
  return folder;
}

function run(folder, query) {
  return execFileSync(program, [], {
    cwd: folder,
    env: { REQUEST_METHOD: 'GET', QUERY_STRING: query },
    encoding: 'utf8',
  });
}

const ECHOED_INCLUDE = /^<!\$GEO_READ_HTML [^>]*>$/;

// The lines that show: neither empty nor an echoed include.
function shownLines(page) {
  return page.split('\n').filter((line) => line !== '' && !ECHOED_INCLUDE.test(line));
}

before(async () => {
  root = fs.mkdtempSync(path.join(os.tmpdir(), 'hodomex-flat-'));
  const withIncludes = path.join(root, 'pages-with-includes');
  for (const [relative, text] of buildAll({ keepIncludes: true })) {
    fs.mkdirSync(path.dirname(path.join(withIncludes, relative)), { recursive: true });
    fs.writeFileSync(path.join(withIncludes, relative), text);
  }
  for (const language of languages()) {
    fs.copyFileSync(path.join(top, 'site', 'pages', language, 'kxhodomex.dct'),
      path.join(withIncludes, language, 'kxhodomex.dct'));
  }
  const first = await freePortRange(3);
  const ports = [first, first + 1, first + 2];
  stubs = spawn(stubServers, ports.map(String), { stdio: 'ignore' });
  await Promise.all(ports.map(listening));
  folders = {
    flat: programFolder('flat', path.join(top, 'site', 'pages'), ports),
    included: programFolder('included', withIncludes, ports),
  };
});

after(() => {
  if (stubs) stubs.kill('SIGTERM');
  if (root) fs.rmSync(root, { recursive: true, force: true });
});

const trip = 'link=trip&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Denver&STATE_ORIGIN=CO'
  + '&ADDR_DESTINATION=2+Elm+St&CITY_DESTINATION=Boulder&STATE_DESTINATION=CO&MPOICAT2=1&MPOICAT3=1';
const requests = [
  'link=hodomex',
  'link=hodomex&ADDR_ORIGIN=1+Main+St&CITY_ORIGIN=Denver&STATE_ORIGIN=CO&OLL=39.7,-104.9',
  trip,
  `${trip}&results_display_mode=TURNS`,
  'link=trip&CITY_ORIGIN=Denver&STATE_ORIGIN=CO',
];

test('pages with their includes in place answer as the pages that include them', () => {
  const echoes = (page) => page.split('\n').filter((line) => ECHOED_INCLUDE.test(line)).length;
  let flatEchoes = 0;
  let includedEchoes = 0;
  for (const language of languages()) {
    for (const request of requests) {
      const query = `${request}&LangOpt=${language}`;
      const flat = run(folders.flat, query);
      const included = run(folders.included, query);
      flatEchoes += echoes(flat);
      includedEchoes += echoes(included);
      assert.deepEqual(shownLines(flat), shownLines(included), query);
      assert.ok(flat.includes('</html>'), `${query}: no whole page`);
    }
  }
  // Most includes were put in place; had none been, the comparison would
  // prove nothing.
  assert.ok(flatEchoes * 2 < includedEchoes, `${flatEchoes} includes left of ${includedEchoes}`);
});

test('no page holds text whose empty lines would show', () => {
  for (const [relative, text] of buildAll()) {
    assert.doesNotMatch(text, /<(pre|textarea)\b/i, relative);
  }
});

test('the full trip page is planned against the stub servers', () => {
  const page = run(folders.flat, trip);
  assert.match(page, /KXMapGenRequest=|KXMapKey:/);
  assert.ok((page.match(/class="maneuver/g) || []).length >= 10, 'maneuvers listed');
});
