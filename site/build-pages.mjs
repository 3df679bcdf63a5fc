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
//
// The sources share their common parts through includes. A page is written
// with those parts in place (see flattenIncludes): each include costs the
// program a file lookup, an open and a read on every request, and the page
// expands to the same lines without them, less the include lines, which the
// program would echo as they stand, and some empty lines (an included file
// ends with one, and an empty line counts differently inside a condition).
// The parts that are still included are written beside the pages.
//
// Every file written opens with a comment block that says so (see
// generatedMark), which the program drops: a page comes out as it would
// without it.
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

// A line "{{selected when FIELD is NAME in any language}}" marks an <option>
// selected when the request's FIELD holds the text NAME in any of the
// site's languages, the page's own first: a form sends the text in the
// language it was shown in, and a visitor who then switches the page's
// language keeps the choice. Each distinct text gets its own condition, so
// at most one holds and the attribute is written once.
const SELECTED_IN_ANY_LANGUAGE = /^\{\{selected when ([A-Za-z0-9_$]+) is ([a-z0-9_]+) in any language\}\}$/gm;

export function expandAnyLanguageChoices(source, table, allTables, where) {
  return source.replace(SELECTED_IN_ANY_LANGUAGE, (_, field, name) => {
    const texts = [table, ...allTables].map((other) => {
      if (!other.has(name)) throw new Error(`${where}: no text for ${name} in every language`);
      return other.get(name);
    });
    return [...new Set(texts)]
      .map((text) => `<!$GEO_IF ${field}==${text}>\n selected\n<!$GEO_IF END>`)
      .join('\n');
  });
}

export function fillPage(source, table, where, allTables = [table]) {
  return expandAnyLanguageChoices(source, table, allTables, where).replace(/\{\{([a-z0-9_]+)\}\}/g, (_, name) => {
    if (!table.has(name)) throw new Error(`${where}: no text for {{${name}}}`);
    return table.get(name);
  });
}

// Block tags whose lines must stay together in one file: a block reads its
// lines from the file it starts in and ends at that file's end at the
// latest, and a loop replays an include's file on every round.
const BLOCKS = ['IF', 'LOOP', 'LIST', 'INSERT', 'COMMENT', 'NOBREAK'];
const INCLUDE = /^<!\$GEO_READ_HTML\s+([A-Za-z0-9_]+)\s*>$/;

function blockChange(line) {
  for (const tag of BLOCKS) {
    if (line.includes(`$GEO_${tag}`)) return { tag, depth: line.includes('END') ? -1 : 1 };
  }
  return null;
}

// Whether a file's text can stand in for its include line: it ends with a
// line end, every block it opens it closes, it never ends early
// ($GEO_RETURN ends only the included file) and has no ELSE of its own
// outside a block.
export function canInline(text) {
  if (!text.endsWith('\n')) return false;
  let depth = 0;
  for (const line of text.split('\n')) {
    if (line.includes('$GEO_RETURN')) return false;
    const change = blockChange(line);
    if (change) depth += change.depth;
    else if (line.includes('$GEO_ELSE') && depth === 0) return false;
    if (depth < 0) return false;
  }
  return depth === 0;
}

// Inside a condition an included file is read only when its branch is
// taken, while lines written in place are read, and looked through for
// tags, on every request: there only files of a few lines are put in place
// (an include costs about as much as fifty lines passed over).
const MAX_LINES_IN_A_BRANCH = 40;

// The page with every include line that stands alone, outside loops and
// the other line-gathering blocks, replaced by the included file's lines
// (themselves flattened). `read(name)` gives an included file's text or
// null; includes that cannot stand in stay as they are.
export function flattenIncludes(text, read, depth = 0) {
  const out = [];
  const open = [];
  for (const line of text.split('\n')) {
    const include = INCLUDE.exec(line);
    const inner = include && depth < 16 && open.every((tag) => tag === 'IF') ? read(include[1]) : null;
    const flat = inner !== null && canInline(inner) ? flattenIncludes(inner, read, depth + 1) : null;
    if (flat !== null && (open.length === 0 || flat.split('\n').length - 1 <= MAX_LINES_IN_A_BRANCH)) {
      out.push(flat.slice(0, -1));
      continue;
    }
    out.push(line);
    const change = blockChange(line);
    if (change && change.depth > 0) open.push(change.tag);
    else if (change) open.pop();
  }
  return out.join('\n');
}

export function languages() {
  return fs.readdirSync(tables).filter((f) => f.endsWith('.txt')).map((f) => f.slice(0, -4)).sort();
}

// The names a text includes, in order.
function includedNames(text) {
  return text.split('\n').map((line) => INCLUDE.exec(line)).filter(Boolean).map((match) => match[1]);
}

// The comment block at the top of a written file. The program drops a
// $GEO_COMMENT block up to its closing line and writes that line, unless it
// holds "<!" with "$GEO_ELSE", as a condition's own lines do: the closing
// line carries $GEO_ELSE so that nothing of the block reaches the page.
export function generatedMark(lang, name) {
  return [
    '<!$GEO_COMMENT>',
    `Generated by site/build-pages.mjs from site/page-sources/${name} (with the parts it`,
    `includes) and site/page-sources/strings/${lang}.txt: edit those, then run make pages.`,
    '<!$GEO_COMMENT END $GEO_ELSE>',
    '',
  ].join('\n');
}

// The pages of every language: Map of "lang/name.html" to their text,
// with their includes in place unless `keepIncludes`. A page is a source
// that no other source includes; a part is written only while a written
// file still includes it.
export function buildAll({ keepIncludes = false } = {}) {
  const out = new Map();
  const names = fs.readdirSync(sources).filter((f) => f.endsWith('.html')).sort();
  const allTables = languages().map((lang) => readTable(path.join(tables, `${lang}.txt`)));
  for (const [index, lang] of languages().entries()) {
    const table = allTables[index];
    const filled = new Map();
    for (const name of names) {
      const source = fs.readFileSync(path.join(sources, name), 'utf8');
      filled.set(name, fillPage(source, table, `${lang}/${name}`, allTables));
    }
    const read = (include) => filled.get(`${include}.html`) ?? null;
    const parts = new Set([...filled.values()].flatMap(includedNames).map((name) => `${name}.html`));
    const wanted = [...filled.keys()].filter((name) => !parts.has(name));
    const written = new Set();
    while (wanted.length) {
      const name = wanted.shift();
      if (written.has(name) || !filled.has(name)) continue;
      written.add(name);
      const text = keepIncludes ? filled.get(name) : flattenIncludes(filled.get(name), read);
      out.set(`${lang}/${name}`, generatedMark(lang, name) + text);
      wanted.push(...includedNames(text).map((include) => `${include}.html`));
    }
  }
  return out;
}

// The page files of a folder that the build no longer writes.
function leftOver(built) {
  const left = [];
  for (const lang of fs.existsSync(pages) ? fs.readdirSync(pages) : []) {
    for (const name of fs.readdirSync(path.join(pages, lang)).filter((f) => f.endsWith('.html'))) {
      if (!built.has(`${lang}/${name}`)) left.push(`${lang}/${name}`);
    }
  }
  return left;
}

function main() {
  const check = process.argv.includes('--check');
  const stale = [];
  const built = buildAll();
  for (const [relative, text] of built) {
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
  for (const relative of leftOver(built)) {
    if (check) {
      stale.push(relative);
    } else {
      fs.rmSync(path.join(pages, relative));
      console.log(`build-pages: removed ${relative}`);
    }
  }
  if (stale.length) {
    console.error(`build-pages: out of date, run node site/build-pages.mjs: ${stale.join(' ')}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
