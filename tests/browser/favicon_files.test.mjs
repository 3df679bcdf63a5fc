// The site's icon files (no browser needed): what site/make-favicon.mjs
// draws, and an ICO whose directory matches the images it holds.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { faviconFiles } from '../../site/make-favicon.mjs';
import { top } from './demo_stack.mjs';

const htdocs = path.join(top, 'site', 'htdocs');

test('the icon files are drawn by the current site/make-favicon.mjs', () => {
  for (const [name, make] of Object.entries(faviconFiles)) {
    const file = path.join(htdocs, name);
    assert.ok(fs.existsSync(file), `${name} is missing: run node site/make-favicon.mjs`);
    assert.ok(fs.readFileSync(file).equals(make()), `${name} is stale: run node site/make-favicon.mjs`);
  }
});

test('favicon.ico holds square 32-bit images of the sizes its directory names', () => {
  const ico = fs.readFileSync(path.join(htdocs, 'favicon.ico'));
  assert.equal(ico.readUInt16LE(0), 0);
  assert.equal(ico.readUInt16LE(2), 1, 'an icon, not a cursor');
  const count = ico.readUInt16LE(4);
  assert.ok(count >= 1);
  let end = 6 + 16 * count;
  for (let i = 0; i < count; i++) {
    const entry = 6 + 16 * i;
    const size = ico.readUInt8(entry);
    const bytes = ico.readUInt32LE(entry + 8);
    const offset = ico.readUInt32LE(entry + 12);
    assert.equal(offset, end, `image ${i} follows the one before it`);
    assert.equal(ico.readUInt32LE(offset), 40, 'a BITMAPINFOHEADER');
    assert.equal(ico.readInt32LE(offset + 4), size);
    assert.equal(ico.readInt32LE(offset + 8), 2 * size, 'the pixels and their mask');
    assert.equal(ico.readUInt16LE(offset + 14), 32);
    assert.equal(bytes, 40 + size * size * 4 + Math.ceil(size / 32) * 4 * size);
    end = offset + bytes;
  }
  assert.equal(end, ico.length);
});
