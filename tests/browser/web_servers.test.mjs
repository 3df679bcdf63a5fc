// The site through the demo's other ways of serving the program: nginx in
// front of responder pools, and lighttpd running the program as CGI. The
// full journeys run through lighttpd's FastCGI responders (the other test
// files); here each way serves the entry form, one trip with its maps, and
// the program's error page. tests/demo_start_test.sh compares their bytes.
import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDemo, launchBrowser, screenshot } from './demo_stack.mjs';
import { english } from './page_checks.mjs';
import { startWalk } from './journeys.mjs';

const ways = [
  { name: 'nginx', env: { DEMO_WEB: 'nginx' }, served: /served through nginx, hodomex.* as FastCGI responders/ },
  { name: 'cgi', env: { DEMO_CGI: '1' }, served: /served through lighttpd, hodomex.* as CGI/ },
];

for (const way of ways) {
  describe(`served by ${way.name}`, () => {
    let demo;
    let browser;
    let page;

    before(async () => {
      demo = await startDemo(way.env);
      browser = await launchBrowser();
    });

    after(async () => {
      await page?.close();
      await browser?.close();
      await demo?.stop();
    });

    test('the demo says how it serves the program', () => {
      assert.match(demo.output(), way.served);
    });

    test('the entry form, then a trip with a map for every turn', async () => {
      page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
      page.setDefaultTimeout(10000);
      const walk = startWalk(page, demo.url, english, 1280, { name: `served-by-${way.name}` });
      await walk.planTrip({ ADDR_ORIGIN: '62 Main St', CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI',
        ADDR_DESTINATION: '333 Michigan Ave', CITY_DESTINATION: 'Three Rivers', STATE_DESTINATION: 'MI',
        results_display_mode: 'turns' });
      const ends = await walk.expectResults();
      assert.match(ends.origin, /62 MAIN ST/);
      assert.match(ends.dest, /333 MICHIGAN AVE/);
      const maps = page.locator('img[src*="/cgi-bin/kxmapgen?"]');
      assert.ok(await maps.count() >= 3, 'the overview map and one beside each turn');
      await page.waitForLoadState('load');
      const loaded = await maps.evaluateAll((imgs) => imgs.every((img) => img.complete && img.naturalWidth > 0));
      assert.ok(loaded, 'every map image loads');
    });

    test('an unknown page name gets the program\'s own message', async () => {
      const response = await page.goto(`${demo.url}/cgi-bin/hodomex?link=nosuchpage`);
      assert.equal(response.status(), 200);
      assert.match(await page.textContent('body'), /Unable to open template for: nosuchpage/);
      await screenshot(page, `served-by-${way.name}-unknown-page`);
    });
  });
}
