// Checks of the site's files that need no browser: the page folders match
// their sources, every include exists, blocks are closed, and every
// language's message dictionary has the numbered entries the program asks
// for, read the way the program reads the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { buildAll, languages } from '../../site/build-pages.mjs';
import { top } from './demo_stack.mjs';
import { readDictionary } from './site_texts.mjs';
import { SHARED_WITH_ENGLISH } from './page_checks.mjs';

const pages = path.join(top, 'site', 'pages');
// The form-field writers use messages 0 to 49, 50 (the route service
// failed), 51 and 52 (several ZIP codes match an end), 53 (no roads join
// Alaska and the other states) and 55 (the question over a list of near
// misses); 58 to 61 name hours and minutes for the trip time, 62 to 64
// places without a name of their own. The English text of a
// number held for messages to come is kReserved.
const kMessages = 65;
const kReserved = '(reserved)';

test('the page folders are generated from the current sources', () => {
  for (const [relative, text] of buildAll()) {
    const file = path.join(pages, relative);
    assert.ok(fs.existsSync(file), `${relative} is missing: run node site/build-pages.mjs`);
    assert.equal(fs.readFileSync(file, 'utf8'), text, `${relative} is stale: run node site/build-pages.mjs`);
  }
});

test('every language has the five page folders\' pages and nothing left from a template name', () => {
  assert.deepEqual(languages(), ['dede', 'eses', 'frfr', 'itit', 'usen']);
  for (const lang of languages()) {
    for (const name of fs.readdirSync(path.join(pages, lang)).filter((f) => f.endsWith('.html'))) {
      const text = fs.readFileSync(path.join(pages, lang, name), 'utf8');
      assert.doesNotMatch(text, /\{\{/, `${lang}/${name}: an unfilled text`);
      for (const [, include] of text.matchAll(/<!\$GEO_READ_HTML ([^>]+)>/g)) {
        assert.ok(fs.existsSync(path.join(pages, lang, `${include.trim()}.html`)), `${lang}/${name} includes ${include}`);
      }
      let ifDepth = 0;
      const loops = [];
      for (const line of text.split('\n')) {
        if (/\$GEO_IF\s+END/.test(line)) ifDepth--;
        else if (line.includes('$GEO_IF')) ifDepth++;
        assert.ok(ifDepth >= 0, `${lang}/${name}: an IF END without its IF`);
        const loop = /\$GEO_LOOP (END )?([a-z_]+)/.exec(line);
        if (loop && !loop[1]) loops.push(loop[2]);
        if (loop && loop[1]) assert.equal(loops.pop(), loop[2], `${lang}/${name}: loop ends out of order`);
      }
      assert.equal(ifDepth, 0, `${lang}/${name}: an IF block is not closed`);
      assert.deepEqual(loops, [], `${lang}/${name}: a loop is not closed`);
    }
  }
});

test('every language\'s dictionary holds its messages in order', () => {
  const english = readDictionary(path.join(pages, 'usen', 'kxhodomex.dct'));
  for (const lang of languages()) {
    const entries = readDictionary(path.join(pages, lang, 'kxhodomex.dct'));
    assert.equal(entries.length, kMessages, `${lang}: number of messages`);
    const shared = new Set(SHARED_WITH_ENGLISH[lang] ?? []);
    entries.forEach((entry, n) => {
      // Numbering is by position; labels that say the same catch a lost
      // blank line, which would merge two messages.
      assert.equal(entry.label, String(n), `${lang}: message ${n} has the label ${entry.label}`);
      assert.ok(entry.text.trim(), `${lang}: message ${n} is empty`);
      assert.doesNotMatch(entry.text, /[$@]GEO_|[<>]/, `${lang}: message ${n} holds markup or a tag`);
      // A number held for a message to come says so in each language.
      if (lang !== 'usen' && english[n].text !== kReserved && !shared.has(entry.text.trim())) {
        assert.notEqual(entry.text, english[n].text, `${lang}: message ${n} is not translated`);
      }
    });
    // Message 42 runs on into 43 in the page: it keeps its final blank.
    assert.match(entries[42].text, / $/, `${lang}: message 42 ends in a blank`);
  }
});

// The pages' own lists of categories at an end send a category's name in
// the page's language; the program finds the category by that name among
// its [ROUTEPOICATS] settings, so each name must be there, with the same
// identifier as the English name in the same place of the list.
test('every language\'s categories at an end are named in the settings', () => {
  const ini = fs.readFileSync(path.join(top, 'site', 'kxhodomex.ini.in'), 'utf8');
  const section = ini.slice(ini.indexOf('[ROUTEPOICATS]')).split(/\n\[/)[0];
  const identifiers = new Map([...section.matchAll(/^PC\d+ = (.+):(\d+)$/gm)].map(([, name, id]) => [name, id]));
  assert.ok(identifiers.size <= 49, 'at most 49 names');
  // The option values of the first list named `field` in a language's pages.
  const optionValues = (lang, field) => {
    for (const name of fs.readdirSync(path.join(pages, lang)).filter((f) => f.endsWith('.html')).sort()) {
      const text = fs.readFileSync(path.join(pages, lang, name), 'utf8');
      const list = new RegExp(`<select name="${field}">([\\s\\S]*?)</select>`).exec(text);
      if (list) return [...list[1].matchAll(/<option value="([^"]+)"/g)].map((m) => m[1]).filter((v) => v !== 'null');
    }
    return [];
  };
  for (const field of ['OPC', 'DPC']) {
    const english = optionValues('usen', field).map((name) => identifiers.get(name));
    assert.ok(english.length >= 5 && english.every(Boolean), `${field}: the English categories ${english}`);
    for (const lang of languages()) {
      assert.deepEqual(optionValues(lang, field).map((name) => identifiers.get(name)), english, `${lang}: ${field}`);
    }
  }
});
