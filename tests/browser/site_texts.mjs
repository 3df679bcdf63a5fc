// The site's own texts as the browser tests need them: each language's
// table of page texts (site/page-sources/strings) and its message
// dictionary (site/pages/LANG/kxhodomex.dct), read the way the program
// reads it.
import fs from 'node:fs';
import path from 'node:path';
import { readTable } from '../../site/build-pages.mjs';
import { top } from './demo_stack.mjs';

const pages = path.join(top, 'site', 'pages');
const tables = path.join(top, 'site', 'page-sources', 'strings');

// The dictionary's entries: a header line (its text after the first colon),
// continuation lines appended, a blank line ending the entry. Lines keep at
// most one trailing blank.
export function readDictionary(file) {
  const entries = [];
  let expectingHeader = true;
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.replace(/(\s)\s+$/, '$1').replace(/^\s$/, '');
    if (!line) { expectingHeader = true; continue; }
    if (expectingHeader) {
      const colon = line.indexOf(':');
      entries.push({ label: colon < 0 ? '' : line.slice(0, colon), text: colon < 0 ? line : line.slice(colon + 1) });
      expectingHeader = false;
    } else {
      entries[entries.length - 1].text += line;
    }
  }
  return entries;
}

export function dictionaryFile(dir) {
  return path.join(pages, dir, 'kxhodomex.dct');
}

// A language's page texts by name and its messages by number.
export function siteTexts(dir) {
  return {
    strings: readTable(path.join(tables, `${dir}.txt`)),
    messages: readDictionary(dictionaryFile(dir)).map((entry) => entry.text.trim()),
  };
}
