// The results page on paper: a real trip of the demo stack printed to PDF
// by Chromium, in two languages and in both map modes. In print media the
// forms, the share card and the language links are not shown; the totals,
// every step and the overview and end maps are, scaled into the printable
// width; in the mode with a map for every step the maps stand beside their
// steps. The PDF holds every step's text (read back with pdftotext) on a
// sensible number of pages. A trip through four stops prints a map for
// each stop, three to a row, and every leg.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { shots, startDemo, launchBrowser } from './demo_stack.mjs';
import { languages } from './page_checks.mjs';
import fs from 'node:fs';

const trip = 'link=trip&ADDR_ORIGIN=Balzers&OLL=470660,95020&ADDR_DESTINATION=Ruggell&DLL=472380,95270';
// Through four stops, so that their maps take more than one row.
const stopsTrip = `${trip}&STOP1_addr=Triesen&STOP1_LL=471070,95280&STOP2_addr=Vaduz&STOP2_LL=471400,95210`
  + '&STOP3_addr=Schaan&STOP3_LL=471650,95100&STOP4_addr=Eschen&STOP4_LL=472100,95220';

// A4 less the print style sheet's side margins (12 mm each), in CSS pixels.
const printableWidth = Math.floor(((210 - 2 * 12) / 25.4) * 96);

const screenOnly = ['.skip', '.languages', 'form.change-route', 'form.redisplay', 'form.reverse', '.share-card', '.new-trip'];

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

const squash = (text) => text.replace(/\s+/g, ' ').trim();

// Elements wider than the page, or reaching past its right edge.
function overflowing(page) {
  return page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const wide = [];
    if (document.documentElement.scrollWidth > width) wide.push(`document ${document.documentElement.scrollWidth}px`);
    for (const element of document.body.querySelectorAll('*')) {
      const box = element.getBoundingClientRect();
      if (box.width > 0 && box.right > width + 0.5) wide.push(`${element.tagName}.${element.className} ends at ${box.right}px`);
    }
    return { width, wide };
  });
}

for (const language of [languages[0], languages.find((l) => l.dir === 'dede')]) {
  for (const mode of ['overview', 'turns']) {
    test(`the ${mode} trip page prints its summary, maps and steps and no form (${language.dir})`, async (t) => {
      if (!demo.started('routed')) return t.skip('no route server in the demo stack');
      const page = await browser.newPage({ viewport: { width: printableWidth, height: 1000 } });
      try {
        await page.goto(`${demo.url}/cgi-bin/hodomex?${trip}&results_display_mode=${mode}&LangOpt=${language.dir}`);
        await page.emulateMedia({ media: 'print' });
        await page.waitForFunction(() => [...document.images].every((img) => img.complete));

        for (const selector of screenOnly) {
          assert.equal(await page.locator(selector).first().isVisible(), false, `${selector} is not printed`);
        }
        for (const selector of ['h1', '.trip-ends', '#total-time', '#total-distance']) {
          assert.ok(await page.locator(selector).isVisible(), `${selector} is printed`);
        }
        const steps = page.locator('.maneuver');
        const stepTexts = (await page.locator('.maneuver-text').allTextContents()).map(squash);
        assert.ok(stepTexts.length >= 3, `a trip of several steps (${stepTexts.length})`);
        for (let i = 0; i < stepTexts.length; i++) assert.ok(await steps.nth(i).isVisible(), `step ${i + 1} is printed`);

        const maps = mode === 'overview' ? ['.map-overview img', '.map-origin img', '.map-dest img'] : ['.map-overview img'];
        for (const selector of maps) {
          const map = page.locator(selector);
          assert.ok(await map.isVisible(), `${selector} is printed`);
          assert.ok(await map.evaluate((img) => img.naturalWidth > 0), `${selector} has its picture`);
        }
        const overview = await page.locator('.map-overview img').boundingBox();
        assert.ok(overview.width > printableWidth * 0.8, `the overview map spans the page (${overview.width}px)`);

        if (mode === 'turns') {
          const stepMaps = page.locator('.maneuver-map');
          assert.equal(await stepMaps.count(), stepTexts.length, 'a map for every step');
          for (let i = 0; i < stepTexts.length; i++) {
            const text = await page.locator('.maneuver-text').nth(i).boundingBox();
            const map = await stepMaps.nth(i).boundingBox();
            assert.ok(map.x >= text.x + text.width, `step ${i + 1}'s map stands beside its text`);
            assert.ok(map.y < text.y + text.height, `step ${i + 1}'s map starts level with its text`);
          }
        }

        const { width, wide } = await overflowing(page);
        assert.deepEqual(wide, [], `nothing reaches past the printable width of ${width}px`);

        fs.mkdirSync(shots, { recursive: true });
        const pdf = path.join(shots, `print-${mode}-${language.dir}.pdf`);
        await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true });
        const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);
        // About a dozen steps: the summary and maps on the first page, the
        // steps after; a map for every step takes a few pages more.
        const [fewest, most] = mode === 'overview' ? [1, 4] : [2, 8];
        assert.ok(pages >= fewest && pages <= most, `${pages} pages, between ${fewest} and ${most}`);
        const printed = squash(execFileSync('pdftotext', ['-layout', pdf, '-']).toString());
        for (const step of stepTexts) assert.ok(printed.includes(step), `the PDF holds the step "${step}"`);
        for (const form of ['change_route', 'reverse_heading', 'share_heading'].map((name) => language.strings.get(name))) {
          assert.ok(!printed.includes(squash(form)), `the PDF has no "${form}"`);
        }
      } finally {
        await page.close();
      }
    });
  }
}

// A trip through stops on paper: one map for each stop beside the others,
// each with its picture and none too small to read, every leg's heading
// and steps, and none of the stops' form fields.
for (const language of [languages[0], languages.find((l) => l.dir === 'itit')]) {
  test(`a trip through stops prints a map for each stop and every leg (${language.dir})`, async (t) => {
    if (!demo.started('routed')) return t.skip('no route server in the demo stack');
    const page = await browser.newPage({ viewport: { width: printableWidth, height: 1000 } });
    try {
      await page.goto(`${demo.url}/cgi-bin/hodomex?${stopsTrip}&results_display_mode=overview&LangOpt=${language.dir}`);
      await page.emulateMedia({ media: 'print' });
      await page.waitForFunction(() => [...document.images].every((img) => img.complete));
      assert.equal(await page.locator('.stops').first().isVisible(), false, 'the stops\' fields are not printed');

      const stopMaps = page.locator('.map-stop img');
      assert.equal(await stopMaps.count(), 4, 'a map for each stop');
      const boxes = [];
      for (let i = 0; i < 4; i++) {
        const map = stopMaps.nth(i);
        assert.ok(await map.isVisible(), `stop ${i + 1}'s map is printed`);
        assert.ok(await map.evaluate((img) => img.naturalWidth > 0), `stop ${i + 1}'s map has its picture`);
        boxes.push(await map.boundingBox());
      }
      for (const [i, box] of boxes.entries()) {
        assert.ok(box.width >= printableWidth * 0.25, `stop ${i + 1}'s map is ${box.width}px wide, not a thumbnail of a thumbnail`);
      }
      assert.ok(Math.abs(boxes[1].y - boxes[0].y) < 1, 'the first stops\' maps share a row');
      assert.ok(boxes[3].y > boxes[0].y + boxes[0].height - 1, 'the last stop\'s map starts a row of its own');

      const { width, wide } = await overflowing(page);
      assert.deepEqual(wide, [], `nothing reaches past the printable width of ${width}px`);

      const legHeadings = (await page.locator('.leg h3').allTextContents()).map(squash);
      assert.equal(legHeadings.length, 5, 'a leg to each stop and one to the destination');
      const stepTexts = (await page.locator('.maneuver-text').allTextContents()).map(squash);
      fs.mkdirSync(shots, { recursive: true });
      const pdf = path.join(shots, `print-stops-${language.dir}.pdf`);
      await page.pdf({ path: pdf, format: 'A4', preferCSSPageSize: true });
      const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync('pdfinfo', [pdf]).toString())[1]);
      assert.ok(pages >= 2 && pages <= 8, `${pages} pages`);
      const printed = squash(execFileSync('pdftotext', ['-layout', pdf, '-']).toString());
      for (const heading of legHeadings) assert.ok(printed.includes(heading), `the PDF holds the leg "${heading}"`);
      for (const step of stepTexts) assert.ok(printed.includes(step), `the PDF holds the step "${step}"`);
      assert.ok(!printed.includes(squash(language.strings.get('stops_heading'))), 'the PDF has no stops form');
    } finally {
      await page.close();
    }
  });
}
