// Browser tests of the demo site: the whole stack of scripts/demo.sh on free
// ports, a new user in headless chromium. Trips are planned only when the
// route server runs in the stack; without it the tests check the entry
// forms, the page the program shows when no route can be had, and the
// program's own error page. Every failure leaves a screenshot in
// build/browser-shots.
import { test, before, after, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { startDemo, launchBrowser, screenshot } from './demo_stack.mjs';
import { checkPage, englishLeftOvers, languages as siteLanguages } from './page_checks.mjs';
import { journeys, startWalk, widths } from './journeys.mjs';

const languages = [
  { dir: 'usen', lang: 'en', heading: 'Plan a driving trip', button: 'Get directions' },
  { dir: 'frfr', lang: 'fr', heading: 'Préparer un trajet en voiture', button: 'Calculer l’itinéraire' },
  { dir: 'dede', lang: 'de', heading: 'Eine Autofahrt planen', button: 'Route berechnen' },
  { dir: 'eses', lang: 'es', heading: 'Planifique un viaje en coche', button: 'Calcular la ruta' },
  { dir: 'itit', lang: 'it', heading: 'Pianifica un viaggio in auto', button: 'Calcola il percorso' },
];
const kPostLimit = 4999;  // the program reads at most this much of a POST body

let demo;
let browser;
let page;

before(async () => {
  demo = await startDemo();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

async function newPage(t, width = 1280) {
  page = await browser.newPage({ viewport: { width, height: 900 } });
  // A page of the demo answers within a second or two; a control that is
  // not there fails the test soon rather than after half a minute.
  page.setDefaultTimeout(10000);
  page.testName = t.name.replace(/[^A-Za-z0-9]+/g, '-');
  return page;
}

afterEach(async (t) => {
  if (!page) return;
  if (t.passed === false) await screenshot(page, `failed-${page.testName}`).catch(() => {});
  await page.close();
  page = undefined;
});

const entryUrl = (dir) => `${demo.url}/cgi-bin/hodomex?LangOpt=${dir}`;

// A $GEO_ name left in what the user sees or sends is a tag the program
// did not know.
async function unexpandedNames(p) {
  return p.evaluate(() => {
    const seen = [document.body.innerText];
    for (const e of document.querySelectorAll('input, select, option, img')) seen.push(e.value || '', e.name || '', e.getAttribute('src') || '', e.getAttribute('alt') || '');
    return seen.join(' ').match(/\$GEO_[A-Z_]+/g) || [];
  });
}

async function assertNoSidewaysScroll(p, what) {
  const widths = await p.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `${what} scrolls sideways: ${widths[0]} > ${widths[1]}`);
}

// Every visible form control has an accessible name from a label.
async function unlabelledControls(p) {
  return p.evaluate(() => [...document.querySelectorAll('input:not([type=hidden]), select, textarea')]
    .filter((e) => e.offsetParent !== null && e.labels.length === 0 && !e.getAttribute('aria-label'))
    .map((e) => e.name || e.outerHTML));
}

test('the entry form reads well in every language, on a phone and a desktop', async (t) => {
  for (const language of languages) {
    for (const width of widths) {
      const p = await newPage(t, width);
      const response = await p.goto(entryUrl(language.dir));
      assert.equal(response.status(), 200);
      assert.match(response.headers()['content-type'], /charset=utf-8/i);
      assert.equal(await p.getAttribute('html', 'lang'), language.lang);
      assert.equal((await p.textContent('h1')).trim(), language.heading);
      assert.equal((await p.textContent('button[type=submit]')).trim(), language.button);
      for (const name of ['ADDR_ORIGIN', 'CITY_ORIGIN', 'STATE_ORIGIN', 'ZO',
        'ADDR_DESTINATION', 'CITY_DESTINATION', 'STATE_DESTINATION', 'ZD']) {
        assert.equal(await p.locator(`input[name=${name}]`).count(), 1, `${language.dir}: field ${name}`);
      }
      assert.deepEqual(await unlabelledControls(p), [], `${language.dir}: controls without a label`);
      assert.equal(await p.locator('input[name=route_type][value=fastest]').isChecked(), true);
      assert.equal(await p.locator(`select[name=LangOpt]`).inputValue(), language.dir);
      const footer = await p.textContent('footer');
      assert.match(footer, /OpenStreetMap/);
      assert.match(footer, /ODbL/);
      assert.match(footer, /GeoNames/);
      assert.match(footer, /CC BY 4\.0/);
      assert.deepEqual(await unexpandedNames(p), [], `${language.dir}: names left in the page`);
      // The style sheet is the site's own and applies.
      assert.notEqual(await p.evaluate(() => getComputedStyle(document.querySelector('.masthead')).backgroundColor),
        'rgba(0, 0, 0, 0)');
      await screenshot(p, `entry-${language.dir}-${width}`);
      await checkPage(p, siteLanguages.find((l) => l.dir === language.dir), `entry form at ${width}px`);
      await p.close();
    }
  }
  page = undefined;
});

test('the keyboard reaches the form fields in order from the top of the page', async (t) => {
  const p = await newPage(t);
  await p.goto(entryUrl('usen'));
  const order = [];
  for (let i = 0; i < 12; i++) {
    await p.keyboard.press('Tab');
    order.push(await p.evaluate(() => document.activeElement.name || document.activeElement.textContent.trim()));
  }
  const address = order.indexOf('ADDR_ORIGIN');
  assert.ok(address > 0, `origin address not reached: ${order.join(', ')}`);
  assert.deepEqual(order.slice(address, address + 4), ['ADDR_ORIGIN', 'CITY_ORIGIN', 'STATE_ORIGIN', 'ZO']);
});

test('the largest submission of the entry form fits the program\'s POST limit', async (t) => {
  const p = await newPage(t);
  await p.goto(entryUrl('frfr'));
  // Every stop slot shown, every text field filled to its length limit with
  // characters that the browser percent-encodes, every box ticked.
  const addStop = p.locator('button.add-stop');
  while (await addStop.isVisible()) await addStop.click();
  for (const input of await p.locator('input[type=text]').all()) {
    const max = Number(await input.getAttribute('maxlength')) || 30;
    await input.fill('é&'.repeat(Math.ceil(max / 2)).slice(0, max));
  }
  for (const box of await p.locator('input[type=checkbox]').all()) await box.check();
  const [request] = await Promise.all([
    p.waitForRequest((r) => r.method() === 'POST'),
    p.click('button[type=submit]'),
  ]);
  const body = request.postData();
  assert.ok(body.length < kPostLimit, `POST body of ${body.length} bytes`);
  assert.match(body, /link=trip/);
  await p.waitForLoadState();
});

test('hostile input comes back as text, not as markup', async (t) => {
  const p = await newPage(t);
  const dialogs = [];
  p.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });
  await p.goto(entryUrl('usen'));
  const hostile = '<script>alert(1)</script>';
  await p.fill('input[name=CITY_ORIGIN]', hostile);
  await p.fill('input[name=STATE_ORIGIN]', 'MI');
  await p.fill('input[name=CITY_DESTINATION]', '"><img src=x onerror=alert(2)>');
  await p.fill('input[name=STATE_DESTINATION]', 'MI');
  await Promise.all([p.waitForNavigation(), p.click('button[type=submit]')]);
  await p.waitForTimeout(300);
  assert.deepEqual(dialogs, []);
  // The site's own script is the only one.
  assert.equal(await p.locator('script:not([src="/stops.js"])').count(), 0);
  assert.equal(await p.locator('img[src=x]').count(), 0);
  // Where the page shows the entered city again, it is the same text.
  const echoed = p.locator('input[name=CITY_ORIGIN]');
  if (await echoed.count()) assert.equal((await echoed.inputValue()).toUpperCase(), hostile.toUpperCase());
  await screenshot(p, 'hostile-input');
});

test('an unknown page name gets the program\'s own message, escaped', async (t) => {
  const p = await newPage(t);
  const response = await p.goto(`${demo.url}/cgi-bin/hodomex?link=nosuchpage`);
  assert.equal(response.status(), 200);
  assert.match(await p.textContent('body'), /Unable to open template for: nosuchpage/);
  await p.goto(`${demo.url}/cgi-bin/hodomex?link=%3Cb%3Ex`);
  assert.equal(await p.locator('b b, b > b').count(), 0);
  assert.match(await p.textContent('body'), /<b>x|Unable to open template for/);
});

test('the program\'s settings cannot be fetched through the web server', async (t) => {
  const p = await newPage(t);
  const response = await p.goto(`${demo.url}/cgi-bin/kxhodomex.ini`);
  assert.equal(response.status(), 403);
});

test('without a route, the trip page keeps what the user typed and offers the form again', async (t) => {
  if (demo.started('routed')) return t.skip('the route server runs: trips are planned');
  const p = await newPage(t, 375);
  await p.goto(entryUrl('usen'));
  await p.fill('input[name=CITY_ORIGIN]', 'Three Rivers');
  await p.fill('input[name=STATE_ORIGIN]', 'MI');
  await p.fill('input[name=CITY_DESTINATION]', 'South Bend');
  await p.fill('input[name=STATE_DESTINATION]', 'IN');
  await p.check('input[name=avoid_toll_roads]');
  await p.check('input[name=route_type][value=shortest]');
  await Promise.all([p.waitForNavigation(), p.click('button[type=submit]')]);
  assert.equal((await p.textContent('h1')).trim(), 'Let us check your places');
  assert.equal(await p.locator('input[name=CITY_ORIGIN]').inputValue(), 'Three Rivers');
  assert.equal(await p.locator('input[name=STATE_DESTINATION]').inputValue(), 'IN');
  assert.equal(await p.locator('input[name=avoid_toll_roads]').isChecked(), true);
  assert.equal(await p.locator('input[name=route_type][value=shortest]').isChecked(), true);
  assert.deepEqual(await unexpandedNames(p), []);
  await assertNoSidewaysScroll(p, 'trip page at 375px');
  await screenshot(p, 'trip-without-route-375');
});

// --- Trips: these need the route server in the stack. ----------------------

async function planTrip(p, fields, language = 'usen') {
  await p.goto(entryUrl(language));
  for (const [name, value] of Object.entries(fields)) {
    const control = p.locator(`[name=${name}]`).first();
    const type = await control.getAttribute('type');
    if (type === 'checkbox') await control.check();
    else if (await control.evaluate((e) => e.tagName === 'SELECT')) await control.selectOption(value);
    else if (type === 'radio') await p.check(`input[name=${name}][value=${value}]`);
    else await control.fill(value);
  }
  await Promise.all([p.waitForNavigation(), p.click('button[type=submit]')]);
}

// Skips the test (the caller returns) while the stack has no route server.
function withoutRoutes(t) {
  if (demo.started('routed') && demo.started('brokerd')) return false;
  t.skip('the route server is not in the stack yet');
  return true;
}

test('English directions name the road of each keep left or right, as the other languages do', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  await planTrip(p, { CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI', CITY_DESTINATION: 'Kalamazoo', STATE_DESTINATION: 'MI' });
  assert.equal((await p.textContent('h1')).trim(), 'Your directions');
  const keeps = (await p.locator('.maneuver-text').allTextContents()).filter((text) => /^Keep /.test(text));
  assert.ok(keeps.length >= 1, 'the trip keeps left or right somewhere');
  for (const keep of keeps) assert.match(keep, /^Keep (left|right) (onto|to stay on) \S/, keep);
});

test('Milwaukee to Grand Rapids drives around Lake Michigan, and Alaska has no road to the other states', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  await planTrip(p, { CITY_ORIGIN: 'Milwaukee', STATE_ORIGIN: 'WI', CITY_DESTINATION: 'Grand Rapids', STATE_DESTINATION: 'MI' });
  assert.equal((await p.textContent('h1')).trim(), 'Your directions');
  // Straight across the lake it is 136 miles; by road about 265.
  const miles = Number((await p.textContent('#total-distance')).match(/([\d.,]+)\s+mi/)[1].replace(',', ''));
  assert.ok(miles > 250, `${miles} mi`);
  const steps = (await p.locator('.maneuver-text').allTextContents()).join('\n');
  assert.doesNotMatch(steps, /Milwaukee - Grand Rapids/);
  await screenshot(p, 'milwaukee-grand-rapids');

  await planTrip(p, { CITY_ORIGIN: 'Anchorage', STATE_ORIGIN: 'AK', ZO: '99501', CITY_DESTINATION: 'Seattle',
    STATE_DESTINATION: 'WA' });
  assert.match(await p.textContent('body'), /There are no roads between Alaska and the other states in our data\./);
});

test('a street address in Three Rivers, Michigan resolves', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  // Main Street's known house numbers run from 5 to 101: 62 is one of them.
  await planTrip(p, { ADDR_ORIGIN: '62 Main St', CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI',
    ADDR_DESTINATION: '333 Michigan Ave', CITY_DESTINATION: 'Three Rivers', STATE_DESTINATION: 'MI',
    results_display_mode: 'turns' });
  assert.equal((await p.textContent('h1')).trim(), 'Your directions');
  assert.match(await p.textContent('.place-origin'), /62 MAIN ST/);
  assert.match(await p.textContent('.place-dest'), /333 MICHIGAN AVE/);
  assert.match(await p.textContent('#total-distance'), /^\s*0\.\d\s+mi/);
  // Only steps a driver can follow: none of no length, and the trip ends on
  // the street of its address, not in the parking aisle behind it.
  const distances = await p.locator('.maneuver-dist').allTextContents();
  for (const distance of distances) assert.doesNotMatch(distance, /^\s*0\.0\s+mi/, `steps: ${distances}`);
  assert.match((await p.locator('.maneuver-text').allTextContents()).at(-1), /Michigan Avenue/);
  // A map for every turn: each one loads.
  const maps = p.locator('.maneuver img');
  assert.ok(await maps.count() >= 2);
  if (demo.started('kxmapgen')) {
    const loaded = await maps.evaluateAll((imgs) => imgs.every((img) => img.complete && img.naturalWidth > 0));
    assert.ok(loaded, 'every maneuver map loads');
  }
  await assertNoSidewaysScroll(p, 'results with a map for every turn');
  await screenshot(p, 'results-street-turns');
});

test('a category with nothing near an end says so for that end, not that no route was found', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  // The demo's data has no fuel station near Three Rivers.
  await planTrip(p, { CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI', OPC: 'Fuel', CITY_DESTINATION: 'Kalamazoo',
    STATE_DESTINATION: 'MI' });
  assert.equal((await p.textContent('h1')).trim(), 'Let us check your places');
  const text = await p.textContent('body');
  assert.match(text, /Nothing was found nearby in the category\s+Fuel/);
  assert.doesNotMatch(text, /We could not find a route/);
  await screenshot(p, 'correction-nothing-nearby');
});

test('places along the route are listed once each, numbered along the route', async (t) => {
  if (withoutRoutes(t)) return;
  const everyCategory = Object.fromEntries(Array.from({ length: 11 }, (_, i) => [`MPOICAT${i + 1}`, '1']));
  const trips = [
    { name: 'street', fields: { ADDR_ORIGIN: '62 Main St', CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI',
      ADDR_DESTINATION: '333 Michigan Ave', CITY_DESTINATION: 'Three Rivers', STATE_DESTINATION: 'MI',
      ...everyCategory } },
    { name: 'chicago', fields: { CITY_ORIGIN: 'Chicago', STATE_ORIGIN: 'IL', CITY_DESTINATION: 'Three Rivers',
      STATE_DESTINATION: 'MI', MPOICAT1: '1', MPOICAT3: '1', MPOICAT9: '1' } },
  ];
  const p = await newPage(t);
  for (const trip of trips) {
    await planTrip(p, { ...trip.fields, POIRad: '0.5', results_display_mode: 'turns' });
    assert.equal((await p.textContent('h1')).trim(), 'Your directions', trip.name);
    const numbers = (await p.locator('.maneuver .poi-num').allTextContents()).map(Number);
    assert.ok(numbers.length >= 2, `${trip.name}: places along the route`);
    assert.ok(numbers.length <= 30, `${trip.name}: at most MaxPOIs places`);
    assert.deepEqual(numbers, numbers.map((_, i) => i + 1), `${trip.name}: each once, in route order`);
    await screenshot(p, `results-pois-${trip.name}`);
  }
});

test('shortest route and avoid options change the route', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  const trip = { CITY_ORIGIN: 'Boston', STATE_ORIGIN: 'MA', CITY_DESTINATION: 'Albany', STATE_DESTINATION: 'NY' };
  await planTrip(p, trip);
  const fastest = await p.textContent('.directions');
  await planTrip(p, { ...trip, route_type: 'shortest', avoid_lmtd_access: '1' });
  assert.equal((await p.textContent('h1')).trim(), 'Your directions');
  assert.notEqual(await p.textContent('.directions'), fastest);
});

test('a French page shows French texts around the directions', async (t) => {
  if (withoutRoutes(t)) return;
  const p = await newPage(t);
  await planTrip(p, { CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI', CITY_DESTINATION: 'Kalamazoo', STATE_DESTINATION: 'MI' }, 'frfr');
  assert.equal((await p.textContent('h1')).trim(), 'Votre itinéraire');
  assert.equal((await p.textContent('#directions-heading')).trim(), 'Étape par étape');
  // The route server writes the narrative in the page's language.
  assert.match(await p.locator('.maneuver').first().textContent(), /Partez vers/);
  await screenshot(p, 'results-frfr');
});

// The check that every journey's pages pass: English texts of the site
// are found wherever a visitor reads them, and only those.
test('the check for English texts finds the site\'s own English on another language\'s page', async (t) => {
  const p = await newPage(t);
  const french = siteLanguages.find((l) => l.dir === 'frfr');
  await p.setContent(`<!DOCTYPE html><html lang="fr"><body>
    <h1>Votre itinéraire</h1>
    <p>Durée : 35 minutes. Ferries évités.</p>
    <nav><a lang="en" href="#">English</a></nav>
    <p class="maneuver-text">Tournez à droite sur State St</p>
    <input type="text" value="Plan a trip">
    <p style="display:none">Start over</p>
    <button>Get directions</button>
    <input type="submit" value="Show again">
    <img alt="Map of the whole route from A to B" src="data:,">
    <select><option>Fuel</option></select>
    <p>We could not find your destination.</p>
    <ul><li>parking</li></ul>
  </body></html>`);
  const found = (await englishLeftOvers(p, french)).map((f) => f.split('"')[1]).sort();
  assert.deepEqual(found, ['Fuel', 'Get directions', 'Map of the whole route from A to B', 'Show', 'Show again',
    'We could not find your destination.', 'parking'].sort());
});

// --- Journeys: every path a person takes, in every language, at a phone's
// and a desktop's width (journeys.mjs). -------------------------------------

for (const journey of journeys) {
  for (const language of siteLanguages) {
    for (const width of widths) {
      test(`journey ${journey.name} [${language.dir} ${width}px]: ${journey.title}`, async (t) => {
        if (withoutRoutes(t)) return;
        const p = await newPage(t, width);
        await journey.walk(startWalk(p, demo.url, language, width, journey));
      });
    }
  }
}
