// The results page's link to share and the route's downloads, in every
// language, on a real trip of the demo stack: the GPX document is read by a
// strict reader (the browser's XML parser, which refuses anything not
// well-formed, and then a GPX reader that takes only elements of the GPX
// 1.1 namespace), the GeoJSON document by a strict GeoJSON checker; both
// tracks are as long as the page's total distance within 1%, the route's
// points carry the page's instructions, and the share link opened by a new
// visitor gives the same trip page in the same language. A trip through
// stops put in the best order carries them, in that order, as GPX
// waypoints and GeoJSON points between the ends.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { build, startDemo, launchBrowser, screenshot } from './demo_stack.mjs';
import { checkPage, languages } from './page_checks.mjs';

const modules = process.env.PLAYWRIGHT_MODULES || path.join(build, 'browser', 'node_modules');
const require = createRequire(path.join(modules, 'index.js'));
const gpxReaderSource = fs.readFileSync(require.resolve('@we-gold/gpxjs'), 'utf8');
const { check: checkGeoJson } = require('@placemarkio/check-geojson');

// A drive across Liechtenstein, whose roads the demo routes on as mapped
// (its trips in the United States run on straight links between cities,
// whose lengths are made longer than the lines they draw).
const trip = 'link=trip&ADDR_ORIGIN=Balzers&OLL=470660,95020&ADDR_DESTINATION=Ruggell&DLL=472380,95270';
// The same drive through Schaan and Vaduz, typed in the wrong order and
// visited in the best one (Vaduz lies between Balzers and Schaan).
const stopsTrip = `${trip}&STOP1_addr=Schaan&STOP1_LL=471650,95100&STOP2_addr=Vaduz&STOP2_LL=471400,95210&best_order=1`;
const visitedStops = [{ name: /VADUZ/, lat: 47.14, lng: 9.521 }, { name: /SCHAAN/, lat: 47.165, lng: 9.51 }];
const squash = (text) => text.replace(/\s+/g, ' ').trim();

let demo;
let browser;

before(async () => {
  demo = await startDemo();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

// Great-circle miles along [longitude, latitude] positions.
function miles(positions) {
  const radians = (d) => (d * Math.PI) / 180;
  let total = 0;
  for (let i = 1; i < positions.length; i++) {
    const [lng1, lat1] = positions[i - 1].map(radians);
    const [lng2, lat2] = positions[i].map(radians);
    const h = Math.sin((lat2 - lat1) / 2) ** 2 + Math.cos(lat1) * Math.cos(lat2) * Math.sin((lng2 - lng1) / 2) ** 2;
    total += 2 * 3959 * Math.asin(Math.sqrt(h));
  }
  return total;
}

async function tripPage(page) {
  return {
    lang: await page.getAttribute('html', 'lang'),
    heading: (await page.textContent('h1')).trim(),
    ends: (await page.textContent('.trip-ends')).replace(/\s+/g, ' ').trim(),
    distance: (await page.textContent('#total-distance')).replace(/\s+/g, ' ').trim(),
    steps: (await page.locator('.maneuver-text').allTextContents()).map((t) => t.trim()),
  };
}

// The download behind a link: its response (for the header) and the file
// the browser saves from it.
async function download(page, selector) {
  const href = await page.locator(selector).evaluate((a) => a.href);
  const response = await page.request.get(href);
  const [saved] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  const text = fs.readFileSync(await saved.path(), 'utf8');
  assert.equal(await response.text(), text, `${selector}: the link and the saved file hold the same document`);
  return { headers: response.headers(), filename: saved.suggestedFilename(), text };
}

// The GPX document as a strict reader takes it; throws on any error.
async function readGpx(reader, text) {
  return reader.evaluate(({ source, document: gpx }) => {
    // The reader's module, given a module object to fill.
    const library = {};
    new Function('exports', 'module', source)(library, { exports: library });
    const strict = (s) => {
      const xml = new DOMParser().parseFromString(s, 'application/xml');
      const error = xml.querySelector('parsererror');
      if (error) throw new Error(`not well-formed XML: ${error.textContent}`);
      return xml;
    };
    const [parsed, error] = library.parseGPXWithCustomParser(gpx, strict);
    if (error) throw error;
    return {
      root: parsed.xml.documentElement.namespaceURI,
      version: parsed.xml.documentElement.getAttribute('version'),
      waypoints: parsed.waypoints.map((w) => ({ name: w.name, type: w.type, lat: w.latitude, lng: w.longitude })),
      routes: parsed.routes.map((r) => r.points.map((p) => p.name)),
      tracks: parsed.tracks.map((t) => t.points.map((p) => [p.longitude, p.latitude])),
    };
  }, { source: gpxReaderSource, document: text });
}

for (const language of languages) {
  test(`share link and downloads [${language.dir}]`, async (t) => {
    if (!demo.started('routed')) return t.skip('no route server in the demo stack');
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    page.setDefaultTimeout(10000);
    try {
      await page.goto(`${demo.url}/cgi-bin/hodomex?${trip}&LangOpt=${language.dir}`);
      await checkPage(page, language, `${language.dir}: results with a share link`);
      await screenshot(page, `route-exports-${language.dir}`);
      const shown = await tripPage(page);
      assert.equal(shown.heading, language.strings.get('results_heading'));
      const pageMiles = Number(shown.distance.match(/^(\d+\.\d)/)[1]);
      assert.ok(pageMiles > 5, `a trip of some length (${shown.distance})`);
      for (const [selector, name] of [['#share-link', 'share_link'], ['#download-gpx', 'download_gpx'],
        ['#download-geojson', 'download_geojson']]) {
        assert.equal((await page.textContent(selector)).trim(), language.strings.get(name), `${selector} in ${language.dir}`);
      }

      const gpx = await download(page, '#download-gpx');
      assert.equal(gpx.headers['content-type'], 'application/gpx+xml');
      assert.equal(gpx.headers['content-disposition'], 'attachment; filename="trip.gpx"');
      assert.equal(gpx.filename, 'trip.gpx');
      const reader = await context.newPage();
      const read = await readGpx(reader, gpx.text);
      await reader.close();
      assert.equal(read.root, 'http://www.topografix.com/GPX/1/1');
      assert.equal(read.version, '1.1');
      assert.equal(read.waypoints.length, 2, 'the two ends as waypoints');
      assert.deepEqual(read.routes, [shown.steps], 'the route points are named by the page\'s instructions');
      assert.equal(read.tracks.length, 1);
      const gpxMiles = miles(read.tracks[0]);
      assert.ok(Math.abs(gpxMiles - pageMiles) <= 0.01 * pageMiles, `GPX track ${gpxMiles} mi, page ${pageMiles} mi`);

      const geojson = await download(page, '#download-geojson');
      assert.equal(geojson.headers['content-type'], 'application/geo+json');
      assert.equal(geojson.headers['content-disposition'], 'attachment; filename="trip.geojson"');
      assert.equal(geojson.filename, 'trip.geojson');
      const collection = checkGeoJson(geojson.text);  // throws on any fault of the format
      assert.equal(collection.type, 'FeatureCollection');
      const [line, ...points] = collection.features;
      assert.equal(line.geometry.type, 'LineString');
      const jsonMiles = miles(line.geometry.coordinates);
      assert.ok(Math.abs(jsonMiles - pageMiles) <= 0.01 * pageMiles, `GeoJSON line ${jsonMiles} mi, page ${pageMiles} mi`);
      assert.deepEqual(points.map((p) => p.properties.role),
        ['origin', ...shown.steps.map(() => 'maneuver'), 'destination']);
      assert.deepEqual(points.filter((p) => p.properties.role === 'maneuver').map((p) => p.properties.name), shown.steps);
      assert.deepEqual(points.map((p) => p.geometry.type), points.map(() => 'Point'));

      // Only the link is kept: a new visitor, without cookies or history.
      const shared = await page.locator('#share-link').evaluate((a) => a.href);
      assert.ok(shared.length < 1000, `a short link (${shared.length} bytes)`);
      const visitor = await browser.newContext();
      const fresh = await visitor.newPage();
      await fresh.goto(shared);
      await checkPage(fresh, language, `${language.dir}: the shared trip`);
      assert.deepEqual(await tripPage(fresh), shown, 'the same trip page');
      await visitor.close();
    } catch (error) {
      await screenshot(page, `failed-route-exports-${language.dir}`).catch(() => {});
      throw error;
    } finally {
      await context.close();
    }
  });
}

// A trip through stops: both documents carry the stops in the order
// visited, between the ends, where the page shows them; their tracks run
// through every leg and are as long as the page's total within 1%; the
// route's points are every leg's steps in turn.
for (const language of languages) {
  test(`downloads of a trip through stops in the best order [${language.dir}]`, async (t) => {
    if (!demo.started('routed')) return t.skip('no route server in the demo stack');
    const context = await browser.newContext({ acceptDownloads: true });
    const page = await context.newPage();
    page.setDefaultTimeout(10000);
    try {
      await page.goto(`${demo.url}/cgi-bin/hodomex?${stopsTrip}&LangOpt=${language.dir}`);
      await checkPage(page, language, `${language.dir}: results through stops`);
      await screenshot(page, `route-exports-stops-${language.dir}`);
      const shown = await tripPage(page);
      assert.equal(shown.heading, language.strings.get('results_heading'));
      assert.equal(squash(await page.textContent('.stops-reordered')), language.strings.get('stops_reordered'));
      const pageStops = (await page.locator('.place-stop').allTextContents()).map(squash);
      assert.equal(pageStops.length, 2);
      visitedStops.forEach((stop, i) => assert.match(pageStops[i], stop.name, `stop ${i + 1} on the page`));
      const pageMiles = Number(shown.distance.match(/^(\d+\.\d)/)[1]);

      const reader = await context.newPage();
      const read = await readGpx(reader, (await download(page, '#download-gpx')).text);
      await reader.close();
      assert.deepEqual(read.waypoints.map((w) => w.type), ['origin', 'stop', 'stop', 'destination']);
      visitedStops.forEach((stop, i) => {
        const waypoint = read.waypoints[i + 1];
        assert.match(waypoint.name, stop.name, `waypoint ${i + 2}`);
        assert.ok(pageStops[i].includes(waypoint.name), `the waypoint "${waypoint.name}" is the page's stop "${pageStops[i]}"`);
        assert.ok(Math.abs(waypoint.lat - stop.lat) < 1e-3 && Math.abs(waypoint.lng - stop.lng) < 1e-3, `waypoint ${i + 2} where the stop is`);
      });
      assert.deepEqual(read.routes, [shown.steps], 'the route points are every leg\'s steps');
      const gpxMiles = miles(read.tracks[0]);
      assert.ok(Math.abs(gpxMiles - pageMiles) <= 0.01 * pageMiles, `GPX track ${gpxMiles} mi, page ${pageMiles} mi`);

      const collection = checkGeoJson((await download(page, '#download-geojson')).text);
      const [line, ...points] = collection.features;
      const jsonMiles = miles(line.geometry.coordinates);
      assert.ok(Math.abs(jsonMiles - pageMiles) <= 0.01 * pageMiles, `GeoJSON line ${jsonMiles} mi, page ${pageMiles} mi`);
      assert.deepEqual(points.map((p) => p.properties.role),
        ['origin', 'stop', 'stop', ...shown.steps.map(() => 'maneuver'), 'destination']);
      const stopFeatures = points.filter((p) => p.properties.role === 'stop');
      assert.deepEqual(stopFeatures.map((p) => p.properties.number), [1, 2]);
      stopFeatures.forEach((feature, i) => {
        assert.equal(feature.properties.name, read.waypoints[i + 1].name, `stop ${i + 1} named alike in both documents`);
        const [lng, lat] = feature.geometry.coordinates;
        assert.ok(Math.abs(lat - visitedStops[i].lat) < 1e-3 && Math.abs(lng - visitedStops[i].lng) < 1e-3);
      });
    } catch (error) {
      await screenshot(page, `failed-route-exports-stops-${language.dir}`).catch(() => {});
      throw error;
    } finally {
      await context.close();
    }
  });
}
