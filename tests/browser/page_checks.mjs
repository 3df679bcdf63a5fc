// Checks that every page of a journey passes, whatever the page: it is in
// the language asked for, with none of the site's own English texts left on
// another language's page, no template name left over, no sideways scroll
// and no label running into its neighbour.
import assert from 'node:assert/strict';
import { siteTexts } from './site_texts.mjs';

export const languages = [
  { dir: 'usen', lang: 'en' },
  { dir: 'frfr', lang: 'fr' },
  { dir: 'dede', lang: 'de' },
  { dir: 'eses', lang: 'es' },
  { dir: 'itit', lang: 'it' },
].map((language) => ({ ...language, ...siteTexts(language.dir) }));

export const english = languages[0];

// Texts of the English table that are markup or codes, not words.
const NOT_WORDS = /^(html_lang|lang_code|cur_[a-z]+|sel_[a-z]+)$/;

// Words the program and its servers write in English by their own rules,
// which a page in another language must show in its own words instead: the
// dictionary's fallbacks for a missing file or number, and the names that
// the route data gives places without a name of their own.
const PROGRAM_ENGLISH = [
  'The message dictionary FILE was not found!',
  'The following message was not found:',
  'hour', 'hours', 'minute', 'minutes',
  'fuel', 'parking',
];

// Words a language shares with English, exactly as the English page writes
// them; each is the language's own word, not a text left untranslated.
export const SHARED_WITH_ENGLISH = {
  frfr: ['Ferries', 'miles', 'Cafés', 'Pharmacies', 'Distance', 'Total', 'minute', 'minutes', 'Parking'],
  dede: ['Start', 'Route', 'Cafés'],
  eses: ['Total'],
  itit: [],
};

// The English texts a visitor could read: page texts and dictionary
// messages. Blank ones and those shared with a language are left to the
// caller.
const englishTexts = [...new Set([
  ...[...english.strings].filter(([name, text]) => !NOT_WORDS.test(name) && text).map(([, text]) => text),
  ...english.messages.filter((text) => text && text !== '(reserved)'),
  ...PROGRAM_ENGLISH,
])];

const escapeRegExp = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// A text counts where it stands as a whole: not inside a longer word.
const asWhole = (text) => new RegExp(`(?<![\\p{L}\\p{N}])${escapeRegExp(text)}(?![\\p{L}\\p{N}])`, 'u');
const englishPatterns = englishTexts.map((text) => ({ text, pattern: asWhole(text) }));

// What a visitor reads on the page: rendered text, the texts of buttons,
// options, images and labels given as attributes. Left out: what the
// visitor typed (text fields), street names in the directions (data, which
// may hold English words such as "State St"), and elements marked with a
// language of their own (the language links).
export async function readableTexts(p) {
  return p.evaluate(() => {
    const pageLang = document.documentElement.lang;
    const foreign = (e) => {
      const marked = e.closest('[lang]');
      return marked && marked !== document.documentElement && marked.lang !== pageLang;
    };
    const data = (e) => e.closest('.maneuver-text, input[type=text]');
    const out = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const parent = node.parentElement;
      const text = node.textContent.trim();
      if (!text || !parent || parent.closest('script, style, select')) continue;
      if (foreign(parent) || data(parent) || !parent.checkVisibility()) continue;
      out.push(text);
    }
    for (const e of document.querySelectorAll('[alt], [placeholder], [aria-label], [title], input[type=submit], input[type=button], option')) {
      if (foreign(e) || data(e)) continue;
      if (e.tagName !== 'OPTION' && !e.checkVisibility()) continue;
      if (e.tagName === 'OPTION' && !e.closest('select').checkVisibility()) continue;
      for (const name of ['alt', 'placeholder', 'aria-label', 'title']) if (e.getAttribute(name)) out.push(e.getAttribute(name));
      if (e.tagName === 'INPUT') out.push(e.value);
      if (e.tagName === 'OPTION') out.push(e.textContent.trim());
    }
    out.push(document.title);
    return out.filter(Boolean);
  });
}

// The site's English texts found on a page of another language.
export async function englishLeftOvers(p, language) {
  if (language.dir === 'usen') return [];
  const shared = new Set(SHARED_WITH_ENGLISH[language.dir]);
  const found = new Set();
  for (const text of await readableTexts(p)) {
    for (const { text: englishText, pattern } of englishPatterns) {
      if (!shared.has(englishText) && pattern.test(text)) found.add(`"${englishText}" in "${text}"`);
    }
  }
  return [...found];
}

// Labels that do not fit their box (and so run into the next field).
async function overflowingLabels(p) {
  return p.evaluate(() => [...document.querySelectorAll('label')]
    .filter((e) => e.checkVisibility() && e.scrollWidth > e.clientWidth + 1)
    .map((e) => e.textContent.trim()));
}

// A $GEO_ name left in what the user sees or sends is a tag the program
// did not know.
export async function unexpandedNames(p) {
  return p.evaluate(() => {
    const seen = [document.body.innerText];
    for (const e of document.querySelectorAll('input, select, option, img, a')) {
      seen.push(e.value || '', e.name || '', e.getAttribute('src') || '', e.getAttribute('alt') || '', e.getAttribute('href') || '');
    }
    return seen.join(' ').match(/\$GEO_[A-Z_]+/g) || [];
  });
}

export async function checkPage(p, language, what) {
  assert.equal(await p.getAttribute('html', 'lang'), language.lang, `${what}: page language`);
  assert.deepEqual(await unexpandedNames(p), [], `${what}: names left in the page`);
  assert.deepEqual(await englishLeftOvers(p, language), [], `${what}: English texts on the ${language.dir} page`);
  const [scroll, inner] = await p.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(scroll <= inner, `${what}: scrolls sideways (${scroll} > ${inner})`);
  assert.deepEqual(await overflowingLabels(p), [], `${what}: labels that run out of their box`);
}
