// The program cuts a line that its values make too long before the markup
// that is open where the cut falls, reading each line from its start as
// text. That keeps every tag of the page closed as long as a line that
// holds a value begins outside markup: a value on a line that continues a
// tag of an earlier line could be cut with its attribute open. This checks
// the site's pages for such lines. Tag lines ("<!$GEO_IF ...>" and the
// like) are not written into the page and are left out of the reading.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { top } from './demo_stack.mjs';

const pages = path.join(top, 'site', 'pages');

// Whether each line of the text begins inside markup, read as a browser
// reads markup: a tag from '<' and a letter, '/', '!' or '?' to its '>',
// quoted attribute values, comments to "-->".
function linesBeginningInMarkup(lines) {
  const inside = [];
  let state = 'text';
  let quote = '';
  let afterEquals = false;
  for (const line of lines) {
    inside.push(state !== 'text');
    if (line.startsWith('<!$GEO_')) continue;
    const text = `${line}\n`;
    for (let i = 0; i < text.length; i++) {
      const c = text[i];
      if (state === 'text') {
        if (c === '<' && /[A-Za-z/!?]/.test(text[i + 1] || '')) {
          state = text.startsWith('<!--', i) ? 'comment' : 'tag';
          if (state === 'comment') i += 3;
          afterEquals = false;
        }
      } else if (state === 'comment') {
        if (c === '>' && text.slice(i - 2, i) === '--') state = 'text';
      } else if (quote) {
        if (c === quote) quote = '';
      } else if (c === '>') {
        state = 'text';
      } else if (afterEquals && (c === '"' || c === "'")) {
        quote = c;
        afterEquals = false;
      } else if (c === '=') {
        afterEquals = true;
      } else if (!/\s/.test(c)) {
        afterEquals = false;
      }
    }
  }
  return inside;
}

test('every line of the pages that holds a value begins outside markup', () => {
  const found = [];
  let checked = 0;
  for (const lang of fs.readdirSync(pages)) {
    for (const name of fs.readdirSync(path.join(pages, lang)).filter((f) => f.endsWith('.html'))) {
      const lines = fs.readFileSync(path.join(pages, lang, name), 'utf8').split('\n');
      const inside = linesBeginningInMarkup(lines);
      lines.forEach((line, i) => {
        if (line.startsWith('<!$GEO_') || !/[$@]GEO_/.test(line)) return;
        checked++;
        if (inside[i]) found.push(`${lang}/${name}:${i + 1}: ${line}`);
      });
    }
  }
  assert.ok(checked > 100, `only ${checked} lines with values were read`);
  assert.deepEqual(found, []);
});

test('the reading finds a value on a line that continues a tag', () => {
  const lines = ['<p>$GEO_A</p>', '<input type="text"', '<!$GEO_IF x>', ' value="$GEO_B">', '<a title="a>b"', ' href="$GEO_C">', '<!-- a > b', '$GEO_D -->', '$GEO_E'];
  assert.deepEqual(linesBeginningInMarkup(lines), [false, false, true, true, false, true, false, true, false]);
});
