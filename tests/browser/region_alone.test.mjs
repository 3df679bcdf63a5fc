// A region served by its OpenStreetMap extract alone, as a visitor meets
// it: route data built from the Liechtenstein extract only (no US
// gazetteer), the demo with DEMO_COUNTRY=LI, and a trip typed into the
// entry form by town names with no state.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { top, build, startDemo, launchBrowser, screenshot } from './demo_stack.mjs';

let demo;
let browser;
let scratch;

before(async () => {
  const lines = execFileSync('bash', [path.join(top, 'scripts', 'fetch-data.sh')]).toString().trim().split('\n');
  const extract = path.join(lines[lines.length - 1], 'liechtenstein-2013-08-03.osm.pbf');
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'hodomex-region-'));
  const data = path.join(scratch, 'li.hrd');
  execFileSync(path.join(build, 'bin', 'build_route_data'), ['-o', data, '--osm', extract], { stdio: 'ignore' });
  demo = await startDemo({ DEMO_DATA: data, DEMO_COUNTRY: 'LI' });
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await demo?.stop();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('Vaduz to Schaan typed into the form, with no state, gives the route between them', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`${demo.url}/cgi-bin/hodomex`);
    await page.fill('input[name="CITY_ORIGIN"]', 'Vaduz');
    await page.fill('input[name="CITY_DESTINATION"]', 'Schaan');
    await Promise.all([page.waitForNavigation(), page.click('form.planner button[type=submit]')]);
    await screenshot(page, 'region-alone-vaduz-schaan');
    assert.match(await page.textContent('.place-origin'), /VADUZ/);
    assert.match(await page.textContent('.place-dest'), /SCHAAN/);
    const totals = await page.textContent('.totals');
    // About 3.6 km by road between the two towns.
    const km = Number(/\(([\d.]+)\s*km\)/.exec(totals)?.[1]);
    assert.ok(km > 2 && km < 8, `a drive of a few km: ${totals}`);
    assert.ok(await page.locator('.maneuver').count() >= 2, 'directions on the extract\'s roads');
  } finally {
    await page.close();
  }
});

// The share of a loaded map image's pixels within a few levels of a colour.
async function colourShare(page, selector, [r, g, b]) {
  return page.$eval(selector, (img, colour) => {
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    let near = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (Math.abs(data[i] - colour[0]) <= 3 && Math.abs(data[i + 1] - colour[1]) <= 3 &&
          Math.abs(data[i + 2] - colour[2]) <= 3) {
        near += 1;
      }
    }
    return near / (data.length / 4);
  }, [r, g, b]);
}

// How many pixels of the end names' colour lie beside the disc of a colour:
// on the disc's row, up to a name's width to its left or right.
async function namePixelsBeside(page, selector, disc) {
  return page.$eval(selector, (img, [disc, ink]) => {
    const canvas = document.createElement('canvas');
    canvas.width = img.naturalWidth;
    canvas.height = img.naturalHeight;
    const context = canvas.getContext('2d');
    context.drawImage(img, 0, 0);
    const { data } = context.getImageData(0, 0, canvas.width, canvas.height);
    const near = (i, [r, g, b]) =>
      Math.abs(data[i] - r) <= 3 && Math.abs(data[i + 1] - g) <= 3 && Math.abs(data[i + 2] - b) <= 3;
    let sumX = 0, sumY = 0, count = 0;
    for (let y = 0; y < canvas.height; y++) {
      for (let x = 0; x < canvas.width; x++) {
        if (near((y * canvas.width + x) * 4, disc)) { sumX += x; sumY += y; count += 1; }
      }
    }
    if (count === 0) return -1;
    const cx = Math.round(sumX / count), cy = Math.round(sumY / count);
    let inked = 0;
    for (let y = Math.max(0, cy - 8); y <= Math.min(canvas.height - 1, cy + 8); y++) {
      for (let x = Math.max(0, cx - 120); x <= Math.min(canvas.width - 1, cx + 120); x++) {
        if (Math.abs(x - cx) > 8 && near((y * canvas.width + x) * 4, ink)) inked += 1;
      }
    }
    return inked;
  }, [disc, [40, 40, 40]]);
}

test('the overview map of Balzers to Ruggell shows the country as land, not sea, and names its ends', async () => {
  const page = await browser.newPage();
  try {
    await page.goto(`${demo.url}/cgi-bin/hodomex`);
    await page.fill('input[name="CITY_ORIGIN"]', 'Balzers');
    await page.fill('input[name="CITY_DESTINATION"]', 'Ruggell');
    await Promise.all([page.waitForNavigation(), page.click('form.planner button[type=submit]')]);
    const overview = 'img[alt^="Map of the whole route"]';
    await page.waitForFunction((selector) => {
      const img = document.querySelector(selector);
      return img && img.complete && img.naturalWidth > 0;
    }, overview);
    await screenshot(page, 'region-alone-balzers-ruggell');
    // The map's land and water colours; Liechtenstein lies far from any sea
    // and the nearest lake is outside this map.
    const land = await colourShare(page, overview, [241, 238, 232]);
    const water = await colourShare(page, overview, [181, 208, 230]);
    assert.ok(land > 0.5, `most of the map is land: ${land}`);
    assert.ok(water < 0.02, `next to no water: ${water}`);
    // The origin's green disc and the destination's red one, each with its
    // name in dark letters beside it.
    for (const [end, disc] of [['origin', [46, 158, 68]], ['destination', [208, 49, 45]]]) {
      const ink = await namePixelsBeside(page, overview, disc);
      assert.ok(ink > 20, `the ${end}'s name beside its disc: ${ink} dark pixels`);
    }
  } finally {
    await page.close();
  }
});
