// Writes the site's page folders, site/pages/<language>/*.html, from one set
// of page sources (site/page-sources/*.html) and one table of texts per
// language (site/page-sources/strings/<language>.txt). The sources are
// pages in the $GEO_ tag language with {{name}} where a text of the table
// goes; the program only ever reads the generated folders.
//
//   node site/build-pages.mjs           writes the page folders
//   node site/build-pages.mjs --check   exits 1 when a folder is out of date
//
// A table line is "name = text" (the text may be empty); lines starting with # are comments. Every
// name a source uses must be in every table, so no language misses a text.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const site = path.dirname(fileURLToPath(import.meta.url));
const sources = path.join(site, 'page-sources');
const tables = path.join(sources, 'strings');
const pages = path.join(site, 'pages');

export function readTable(file) {
  const table = new Map();
  fs.readFileSync(file, 'utf8').split('\n').forEach((line, index) => {
    if (!line.trim() || line.trimStart().startsWith('#')) return;
    const match = /^\s*([a-z0-9_]+)\s*=(.*)$/.exec(line);
    if (!match) throw new Error(`${file}:${index + 1}: expected "name = text"`);
    const name = match[1];
    if (table.has(name)) throw new Error(`${file}:${index + 1}: ${name} given twice`);
    table.set(name, match[2].trim());
  });
  return table;
}

export function fillPage(source, table, where) {
  return source.replace(/\{\{([a-z0-9_]+)\}\}/g, (_, name) => {
    if (!table.has(name)) throw new Error(`${where}: no text for {{${name}}}`);
    return table.get(name);
  });
}

export function languages() {
  return fs.readdirSync(tables).filter((f) => f.endsWith('.txt')).map((f) => f.slice(0, -4)).sort();
}

// The pages of every language: Map of "lang/name.html" to their text.
export function buildAll() {
  const out = new Map();
  const names = fs.readdirSync(sources).filter((f) => f.endsWith('.html')).sort();
  for (const lang of languages()) {
    const table = readTable(path.join(tables, `${lang}.txt`));
    for (const name of names) {
      const source = fs.readFileSync(path.join(sources, name), 'utf8');
      out.set(`${lang}/${name}`, fillPage(source, table, `${lang}/${name}`));
    }
  }
  return out;
}

function main() {
  const check = process.argv.includes('--check');
  const stale = [];
  for (const [relative, text] of buildAll()) {
    const file = path.join(pages, relative);
    const current = fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null;
    if (current === text) continue;
    if (check) {
      stale.push(relative);
    } else {
      fs.mkdirSync(path.dirname(file), { recursive: true });
      fs.writeFileSync(file, text);
      console.log(`build-pages: wrote ${relative}`);
    }
  }
  if (stale.length) {
    console.error(`build-pages: out of date, run node site/build-pages.mjs: ${stale.join(' ')}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
