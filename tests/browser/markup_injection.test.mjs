// Hostile requests in headless chromium: no field name or value of a
// request, however long or strange, may put markup or attributes on a page
// or run a script there. Long requests once filled the language links past
// the program's line cut, leaving their href open, so that the next line's
// text (the same request's field names among it) became attributes, and
// a name like "0 autofocus onfocus" ran its script on load.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDemo, launchBrowser, screenshot } from './demo_stack.mjs';

const program = '/cgi-bin/hodomex';
const trip = 'link=trip&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Albany&STATE_DESTINATION=NY';
const languageCodes = ['usen', 'frfr', 'dede', 'eses', 'itit'];
// What a script from the request would do: write the site's name into the
// page three times, and open a dialog. Nothing in it that a browser
// escapes in a URL, so that it works in a field name too.
const marker = '127.0.0.1127.0.0.1127.0.0.1';
const script = 'document.body.prepend(document.domain.repeat(3));alert(document.domain)';

// The request of the probe that found the fault, and variants of it.
const probe = `0+autofocus+onfocus=1&0;document.body.prepend(document.domain.repeat(3))//=x&pad=${'('.repeat(2900)}`;
const requests = [
  { name: 'the probe on the entry form', query: probe },
  { name: 'the probe on the trip page', query: `${trip}&${probe}` },
  { name: 'the probe posted to the trip page', body: `${trip}&${probe}` },
  { name: 'a long name', query: `x+autofocus+onfocus=${script}//${'('.repeat(2900)}=1&${trip}` },
  { name: 'names with quotes, angle brackets and spaces',
    query: `a%22b=1&a"+onfocus="${script}"+autofocus+x=1&<img+src=x+onerror=${script}>=1`
      + `&'+onfocus='${script}'+autofocus=1&pad=${'('.repeat(2700)}&${trip}` },
  { name: 'many fields', query: `0+autofocus+onfocus=1&0;${script}//=x&${Array.from({ length: 400 }, (_, i) => `f${i}=(((((((`).join('&')}` },
  // An echoed place value long enough to pass the line cut by its
  // escaping, followed by fields whose values would be read as attributes.
  { name: 'a long value of quotes in a place field',
    query: `CITY_ORIGIN=${'%22'.repeat(1400)}&STATE_ORIGIN=x+autofocus+onfocus=${encodeURIComponent(script)}+x&ZO=${encodeURIComponent(`" autofocus onfocus="${script}" x="`)}` },
  { name: 'a long value posted with the place fields',
    body: `CITY_DESTINATION=${'<'.repeat(2100)}&STATE_DESTINATION=x+autofocus+onfocus=${encodeURIComponent(script)}+x`
      + `&ZD=${encodeURIComponent(`" autofocus onfocus="${script}" x="`)}&LangOpt=frfr` },
  { name: 'the probe posted with a long value of quotes', body: `0+autofocus+onfocus=1&0;${script}//=x&note=${'"'.repeat(2800)}` },
];

let demo;
let browser;
// Tag and attribute names that the site's pages use for normal requests.
const normalTags = new Set();
const normalAttributes = new Set();

before(async () => {
  demo = await startDemo();
  browser = await launchBrowser();
  for (const query of ['', trip, `${trip}&LangOpt=dede`, 'link=trip&CITY_ORIGIN=Nowhere&STATE_ORIGIN=ZZ']) {
    const { page } = await open(query ? { query } : {});
    const seen = await page.evaluate(() => [...document.querySelectorAll('*')].map((e) => [e.localName, e.getAttributeNames()]));
    for (const [tag, attributes] of seen) {
      normalTags.add(tag);
      for (const a of attributes) normalAttributes.add(a);
    }
    await page.close();
  }
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

// Opens the page of a request (a POST when it has a body) with watchers for
// scripts: dialogs, and changes to the document once it is parsed.
async function open({ query, body }) {
  const page = await browser.newPage();
  page.setDefaultTimeout(15000);
  const dialogs = [];
  page.on('dialog', (d) => { dialogs.push(d.message()); d.dismiss().catch(() => {}); });
  await page.addInitScript(() => {
    window.changesAfterLoad = [];
    document.addEventListener('DOMContentLoaded', () => {
      new MutationObserver((records) => {
        for (const r of records) window.changesAfterLoad.push(`${r.type} ${r.target.nodeName} ${r.attributeName || ''}`);
      }).observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    });
  });
  const url = `${demo.url}${program}${query !== undefined ? `?${query}` : ''}`;
  if (body !== undefined) {
    await page.route(url, (route) => route.continue({
      method: 'POST', postData: body, headers: { ...route.request().headers(), 'content-type': 'application/x-www-form-urlencoded' },
    }));
  }
  await page.goto(url);
  // Time for an autofocus handler to run.
  await page.waitForTimeout(300);
  return { page, dialogs };
}

for (const request of requests) {
  test(`no markup from the request: ${request.name}`, async () => {
    const { page, dialogs } = await open(request);
    try {
      const found = await page.evaluate((codes) => {
        const elements = [...document.querySelectorAll('*')];
        return {
          text: document.body.innerText,
          changes: window.changesAfterLoad,
          elements: elements.map((e) => [e.localName, e.getAttributeNames()]),
          handlers: elements.flatMap((e) => e.getAttributeNames().filter((a) => a.startsWith('on')).map((a) => `${e.localName} ${a}`)),
          focused: document.activeElement?.localName,
          languageLinks: codes.map((code) => [...document.querySelectorAll('nav.languages a')]
            .filter((a) => new URL(a.href).searchParams.get('LangOpt') === code)
            .map((a) => a.getAttributeNames().sort().join(' '))),
        };
      }, languageCodes);
      assert.deepEqual(dialogs, [], 'a script from the request opened a dialog');
      assert.deepEqual(found.changes, [], 'a script changed the page after it was loaded');
      assert.ok(!found.text.includes(marker), 'a script wrote into the page');
      assert.deepEqual(found.handlers, [], 'event handler attributes on the page');
      assert.equal(found.focused, 'body', 'an element took the focus');
      const strangeTags = found.elements.map(([tag]) => tag).filter((tag) => !normalTags.has(tag));
      const strangeAttributes = found.elements.flatMap(([tag, names]) => names.filter((a) => !normalAttributes.has(a)).map((a) => `${tag} ${a}`));
      assert.deepEqual(strangeTags, [], 'elements that no normal page has');
      assert.deepEqual(strangeAttributes, [], 'attributes that no normal page has');
      // Every language link is whole: one link for each language, whose
      // URL names it, with only the link's own attributes.
      for (const [i, links] of found.languageLinks.entries()) {
        assert.equal(links.length, 1, `the link to ${languageCodes[i]}`);
        assert.match(links[0], /^(aria-current )?href hreflang lang$/);
      }
    } catch (error) {
      await screenshot(page, `injection-${request.name.replace(/[^A-Za-z0-9]+/g, '-')}`).catch(() => {});
      throw error;
    } finally {
      await page.close();
    }
  });
}
