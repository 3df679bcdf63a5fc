// Journeys through the site as a person takes them: each one starts at the
// entry form of one language, fills in fields, submits forms and follows
// links, and checks every page it reaches (page_checks.mjs). The matrix
// runs every journey in every language at a phone's and a desktop's width;
// every page reached leaves a screenshot in build/browser-shots.
import assert from 'node:assert/strict';
import { screenshot } from './demo_stack.mjs';
import { checkPage, languages } from './page_checks.mjs';

export const widths = [390, 1280];

// One journey in one language at one width: its page, its checks and its
// screenshots.
class Walk {
  constructor(page, demoUrl, language, width, name) {
    this.p = page;
    this.url = demoUrl;
    this.language = language;
    this.shotName = `journey-${name}-${language.dir}-${width}`;
    this.step = 0;
  }

  text(name) {
    const text = this.language.strings.get(name);
    assert.ok(text !== undefined, `no page text ${name}`);
    return text;
  }

  message(number) {
    return this.language.messages[number];
  }

  // Checks the page reached and keeps its screenshot.
  async arrive(what) {
    this.step += 1;
    await screenshot(this.p, `${this.shotName}-${String(this.step).padStart(2, '0')}-${what}`);
    await checkPage(this.p, this.language, `${this.language.dir}: ${what}`);
  }

  async heading() {
    return (await this.p.textContent('h1')).trim();
  }

  async submit(control, what) {
    await Promise.all([this.p.waitForNavigation(), this.p.click(control)]);
    await this.arrive(what);
  }

  async openEntryForm() {
    await this.p.goto(`${this.url}/cgi-bin/hodomex?LangOpt=${this.language.dir}`);
    await this.arrive('entry');
    assert.equal(await this.heading(), this.text('entry_heading'));
  }

  // Fills the entry form (field name: value; a select takes its option's
  // value, a radio button its value, a check box any value) and submits it.
  async planTrip(fields, what = 'planned') {
    await this.openEntryForm();
    const form = this.p.locator('form.planner');
    for (const [name, value] of Object.entries(fields)) {
      const control = form.locator(`[name=${name}]`).first();
      const type = await control.getAttribute('type');
      if (type === 'checkbox') await control.check();
      else if (type === 'radio') await form.locator(`input[name=${name}][value=${value}]`).check();
      else if (await control.evaluate((e) => e.tagName === 'SELECT')) await control.selectOption(value);
      else await control.fill(value);
    }
    await this.submit('form.planner button[type=submit]', what);
  }

  async ends() {
    return {
      origin: (await this.p.textContent('.place-origin')).replace(/\s+/g, ' ').trim(),
      dest: (await this.p.textContent('.place-dest')).replace(/\s+/g, ' ').trim(),
    };
  }

  // The results page: heading, totals in the page's words, the steps.
  async expectResults() {
    assert.equal(await this.heading(), this.text('results_heading'), 'the results page');
    const time = (await this.p.textContent('#total-time')).trim();
    assert.match(time, this.timePattern(), `driving time "${time}" in the page's words`);
    assert.match(await this.p.textContent('#total-distance'), /\d+\.\d\s+mi/);
    assert.ok(await this.p.locator('.maneuver').count() >= 1, 'the steps of the route');
    return this.ends();
  }

  // "3 hours, 2 minutes", "1 hour", "35 minutes" in the dictionary's words
  // for hours and minutes.
  timePattern() {
    const [hour, hours, minute, minutes] = [58, 59, 60, 61].map((n) => this.message(n));
    const h = `\\d+ (?:${hour}|${hours})`;
    const m = `\\d+ (?:${minute}|${minutes})`;
    return new RegExp(`^(?:${h}, ${m}|${h}|${m})$`, 'u');
  }

  async expectResolvePage() {
    assert.equal(await this.heading(), this.text('resolve_heading'), 'the page that asks to check the places');
  }

  // The candidate list labelled with `labelName` (a page text): its options.
  async choices(labelName) {
    const list = this.p.getByLabel(this.text(labelName));
    return { list, labels: await list.locator('option').allTextContents() };
  }

  async switchLanguage(to) {
    await Promise.all([this.p.waitForNavigation(), this.p.click(`nav.languages a[lang=${to.lang}]`)]);
    this.language = to;
    await this.arrive(`in-${to.dir}`);
    assert.equal(await this.p.getAttribute('nav.languages a[aria-current]', 'lang'), to.lang);
  }
}

const threeRiversToKalamazoo = { CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI', CITY_DESTINATION: 'Kalamazoo', STATE_DESTINATION: 'MI' };

// name: what the journey does; walk(w): the journey.
export const journeys = [
  {
    name: 'change-route',
    title: 'a trip is planned, then changed with the form "Change the route"',
    async walk(w) {
      await w.planTrip(threeRiversToKalamazoo);
      const planned = await w.expectResults();
      assert.match(planned.origin, /THREE RIVERS/i);
      assert.match(planned.dest, /KALAMAZOO/i);
      // The shortest route, avoiding toll roads.
      await w.p.check('form.change-route input[name=route_type][value=shortest]');
      await w.p.check('form.change-route input[name=avoid_toll_roads]');
      await w.submit('form.change-route [type=submit]', 'changed-route');
      assert.deepEqual(await w.expectResults(), planned, 'the changed route joins the same places');
      assert.ok(await w.p.locator('form.change-route input[name=route_type][value=shortest]').isChecked());
      assert.ok(await w.p.locator('form.change-route input[name=avoid_toll_roads]').isChecked());
    },
  },
  {
    name: 'show-again',
    title: 'a trip is shown again in every display mode with the form "Show the trip again"',
    async walk(w) {
      await w.planTrip(threeRiversToKalamazoo);
      const planned = await w.expectResults();
      for (const mode of ['text', 'turns', 'overview']) {
        await w.p.check(`form.redisplay input[name=results_display_mode][value=${mode}]`);
        await w.submit('form.redisplay [type=submit]', `shown-${mode}`);
        assert.deepEqual(await w.expectResults(), planned, `shown again (${mode}): the same places`);
        assert.ok(await w.p.locator(`form.redisplay input[name=results_display_mode][value=${mode}]`).isChecked());
        const steps = await w.p.locator('.maneuver').count();
        const stepMaps = await w.p.locator('.maneuver-map').count();
        assert.equal(stepMaps, mode === 'turns' ? steps : 0, `${mode}: maps beside the steps`);
        assert.equal(await w.p.locator('.map-origin').count(), mode === 'overview' ? 1 : 0, `${mode}: map of the start`);
        assert.equal(await w.p.locator('.map-overview').count(), mode === 'text' ? 0 : 1, `${mode}: map of the route`);
      }
    },
  },
  {
    name: 'way-back',
    title: 'a trip is planned, reversed with "The way back", and a new trip begun',
    async walk(w) {
      await w.planTrip(threeRiversToKalamazoo);
      await w.expectResults();
      await w.submit('form.reverse [type=submit]', 'way-back');
      const back = await w.expectResults();
      assert.match(back.origin, /KALAMAZOO/i, 'the way back starts at the destination');
      assert.match(back.dest, /THREE RIVERS/i, 'the way back ends at the start');
      await Promise.all([w.p.waitForNavigation(), w.p.click('.new-trip a')]);
      await w.arrive('new-trip');
      assert.equal(await w.heading(), w.text('entry_heading'));
      assert.equal(await w.p.locator('input[name=CITY_ORIGIN]').inputValue(), '');
    },
  },
  {
    name: 'places-along-route',
    title: 'places along the route are numbered beside the steps, those without a name named in the page\'s words',
    async walk(w) {
      await w.planTrip({ ...threeRiversToKalamazoo, MPOICAT9: '1', POIRad: '2' }, 'with-places');
      await w.expectResults();
      const numbers = await w.p.locator('.maneuver .poi-num').allTextContents();
      assert.ok(numbers.length >= 1, 'numbered places beside the steps');
      assert.deepEqual(numbers.map(Number), numbers.map((_, i) => i + 1), 'numbered in the order listed');
      const names = (await w.p.locator('.poi-name').allTextContents()).map((name) => name.trim());
      assert.ok(names.every(Boolean), 'every place has a name');
      // Car parks without a name of their own (most of those near Three
      // Rivers) are called so in the page's language.
      assert.ok(names.includes(w.message(63)), `a car park named "${w.message(63)}" among ${names}`);
    },
  },
  {
    name: 'ambiguous-city',
    title: 'an ambiguous city is resolved from its list',
    async walk(w) {
      await w.planTrip({ CITY_ORIGIN: 'Springfield', CITY_DESTINATION: 'Boston', STATE_DESTINATION: 'MA' }, 'city-list');
      await w.expectResolvePage();
      const { list, labels } = await w.choices('choose_city');
      assert.ok(labels.length >= 5, `candidates: ${labels}`);
      const massachusetts = labels.find((l) => /, MA,/.test(l));
      assert.ok(massachusetts, `a Springfield in MA among ${labels}`);
      await list.selectOption({ label: massachusetts });
      await w.submit('form.planner button[type=submit]', 'chosen-city');
      const ends = await w.expectResults();
      assert.match(ends.origin, /SPRINGFIELD.*MA/i);
      assert.match(ends.dest, /BOSTON.*MA/i);
    },
  },
  {
    name: 'misspelled-city',
    title: 'a misspelled city is offered its near miss under "Did you mean…?", whose choice completes the trip',
    async walk(w) {
      await w.planTrip({ CITY_ORIGIN: 'Philadelpia', STATE_ORIGIN: 'PA', CITY_DESTINATION: 'Pittsburgh',
        STATE_DESTINATION: 'PA' }, 'near-misses');
      await w.expectResolvePage();
      // The question of its own (message 55), not the one for several
      // matching cities; the destination is fine.
      assert.equal((await w.p.textContent('.end-origin .message')).trim(), w.message(55));
      assert.equal((await w.p.textContent('.end-dest .message')).trim(), '');
      const { list, labels } = await w.choices('similar_cities');
      assert.deepEqual(labels, ['PHILADELPHIA, PA, PHILADELPHIA'], 'the one near miss, offered and not taken');
      await list.selectOption({ index: 0 });
      await w.submit('form.planner button[type=submit]', 'chosen-near-miss');
      const ends = await w.expectResults();
      assert.match(ends.origin, /PHILADELPHIA.*PA/i);
      assert.match(ends.dest, /PITTSBURGH.*PA/i);
    },
  },
  {
    name: 'place-at-end',
    title: 'the nearest place of a category at an end is chosen from its list and routed to',
    async walk(w) {
      // The list sends the category's name in the page's language.
      await w.planTrip({ ...threeRiversToKalamazoo, CITY_ORIGIN: 'Kalamazoo', CITY_DESTINATION: 'Three Rivers',
        DPC: w.text('poi_category_3') }, 'place-list');
      await w.expectResolvePage();
      const { list, labels } = await w.choices('choose_place');
      assert.ok(labels.length >= 1, 'places found near Three Rivers');
      await list.selectOption({ index: 0 });
      await w.submit('form.planner button[type=submit]', 'chosen-place');
      const ends = await w.expectResults();
      const chosenName = labels[0].split(',')[0].trim();
      assert.ok(ends.dest.toUpperCase().includes(chosenName.toUpperCase()), `${chosenName} is the destination: ${ends.dest}`);
    },
  },
  {
    name: 'stops',
    title: 'two stops on the way are visited in order, leg by leg, kept by "Show the trip again" and reversed by "The way back"',
    async walk(w) {
      await w.openEntryForm();
      const form = w.p.locator('form.planner');
      for (const [name, value] of Object.entries(threeRiversToKalamazoo)) await form.locator(`[name=${name}]`).fill(value);
      // One empty stop is offered; the button offers the next.
      assert.equal(await form.locator('fieldset.stop:visible').count(), 1);
      await form.locator('[name=STOP1_city]').fill('Centreville');
      await form.locator('[name=STOP1_state]').fill('MI');
      await form.locator('button.add-stop').click();
      await form.locator('[name=STOP2_city]').fill('Portage');
      await form.locator('[name=STOP2_state]').fill('MI');
      await w.submit('form.planner button[type=submit]', 'with-stops');
      const planned = await w.expectResults();
      const stops = async () => (await w.p.locator('.trip-ends .place-stop').allTextContents())
        .map((text) => text.replace(/\s+/g, ' ').trim());
      const there = await stops();
      assert.equal(there.length, 2, `the stops: ${there}`);
      assert.match(there[0], /^1\s*CENTREVILLE/);
      assert.match(there[1], /^2\s*PORTAGE/);

      // Three legs, each with its time in the page's words, whose distances
      // add up to the trip's.
      const legs = w.p.locator('section.leg');
      assert.equal(await legs.count(), 3);
      let miles = 0;
      for (const leg of await legs.all()) {
        assert.match((await leg.locator('.leg-time').textContent()).trim(), w.timePattern());
        miles += Number(/([\d.]+)\s+mi/.exec(await leg.locator('.leg-distance').textContent())[1]);
        assert.ok(await leg.locator('.maneuver').count() >= 1, 'each leg has its steps');
      }
      const total = Number(/([\d.]+)\s+mi/.exec(await w.p.textContent('#total-distance'))[1]);
      assert.ok(Math.abs(miles - total) <= 0.15, `legs of ${miles} mi in a trip of ${total} mi`);
      assert.equal(await w.p.locator('.leg-arrival').count(), 2, 'the arrival at each stop');
      // A map around each stop, drawn.
      for (const map of await w.p.locator('.map-stop img').all()) {
        assert.ok(await map.evaluate((img) => img.complete && img.naturalWidth > 0), 'a stop map is drawn');
      }
      assert.equal(await w.p.locator('.map-stop img').count(), 2);

      await w.submit('form.redisplay [type=submit]', 'stops-shown-again');
      assert.deepEqual(await w.expectResults(), planned);
      assert.deepEqual(await stops(), there, 'shown again: the same stops');

      await w.submit('form.reverse [type=submit]', 'stops-way-back');
      const back = await w.expectResults();
      assert.match(back.origin, /KALAMAZOO/i);
      assert.match(back.dest, /THREE RIVERS/i);
      const reversed = await stops();
      assert.match(reversed[0], /^1\s*PORTAGE/, `the way back: ${reversed}`);
      assert.match(reversed[1], /^2\s*CENTREVILLE/, `the way back: ${reversed}`);

      // A stop removed with its box in "Change the route".
      await w.p.check('form.change-route input[name=STOP1_drop]');
      await w.submit('form.change-route [type=submit]', 'stop-removed');
      await w.expectResults();
      const left = await stops();
      assert.equal(left.length, 1, `after removing one: ${left}`);
      assert.match(left[0], /^1\s*CENTREVILLE/);
      assert.equal(await w.p.locator('section.leg').count(), 2);
    },
  },
  {
    name: 'stops-best-order',
    title: 'a trip through two stops typed in a roundabout order is planned in the best order, which the page says and keeps',
    async walk(w) {
      await w.openEntryForm();
      const form = w.p.locator('form.planner');
      const fields = { CITY_ORIGIN: 'Three Rivers', STATE_ORIGIN: 'MI', CITY_DESTINATION: 'Grand Rapids',
        STATE_DESTINATION: 'MI', STOP1_city: 'Kalamazoo', STOP1_state: 'MI' };
      for (const [name, value] of Object.entries(fields)) await form.locator(`[name=${name}]`).fill(value);
      // Centreville lies back towards the start: the order typed is a detour.
      await form.locator('button.add-stop').click();
      await form.locator('[name=STOP2_city]').fill('Centreville');
      await form.locator('[name=STOP2_state]').fill('MI');
      await form.locator('input[name=best_order]').check();
      await w.submit('form.planner button[type=submit]', 'best-order');
      await w.expectResults();
      const stops = async () => (await w.p.locator('.place-stop').allTextContents()).map((t) => t.replace(/\s+/g, ' ').trim());
      const visited = await stops();
      assert.equal(visited.length, 2);
      assert.match(visited[0], /CENTREVILLE/i, `Centreville first: ${visited}`);
      assert.match(visited[1], /KALAMAZOO/i);
      assert.equal((await w.p.textContent('.stops-reordered')).trim(), w.text('stops_reordered'));
      assert.equal(await w.p.locator('.leg').count(), 3, 'a leg to each stop and one to the destination');
      assert.ok(await w.p.locator('form.change-route input[name=best_order]').isChecked());

      // Shown again, the trip keeps that order, which needs no change now.
      await w.submit('form.redisplay [type=submit]', 'shown-again');
      await w.expectResults();
      assert.deepEqual(await stops(), visited);
      assert.equal(await w.p.locator('.stops-reordered').count(), 0, 'already in the best order');
      assert.ok(await w.p.locator('form.change-route input[name=best_order]').isChecked());
    },
  },
  {
    name: 'switch-language',
    title: 'the language links lead to the same page in another language, keeping the trip, the open question and a category chosen',
    async walk(w) {
      const next = (language) => languages[(languages.indexOf(language) + 1) % languages.length];
      // The entry form.
      await w.openEntryForm();
      await w.switchLanguage(next(w.language));
      assert.equal(await w.heading(), w.text('entry_heading'));

      // The results of a trip.
      const other = next(w.language);
      await w.planTrip(threeRiversToKalamazoo);
      const planned = await w.expectResults();
      const steps = await w.p.locator('.maneuver').count();
      await w.switchLanguage(other);
      assert.deepEqual(await w.expectResults(), planned, 'the same trip in the other language');
      assert.equal(await w.p.locator('.maneuver').count(), steps);

      // Halfway through resolving an ambiguous city.
      const first = w.language;
      await w.planTrip({ CITY_ORIGIN: 'Springfield', CITY_DESTINATION: 'Boston', STATE_DESTINATION: 'MA' }, 'city-list');
      const before = (await w.choices('choose_city')).labels;
      await w.switchLanguage(next(first));
      await w.expectResolvePage();
      assert.deepEqual((await w.choices('choose_city')).labels, before, 'the same cities to choose from');

      // A category chosen for an end, the trip still without its start: the
      // form comes back, and in the next language it shows the same category.
      await w.planTrip({ CITY_DESTINATION: 'Kalamazoo', STATE_DESTINATION: 'MI', DPC: w.text('poi_category_1') }, 'no-start');
      await w.switchLanguage(next(w.language));
      assert.equal(await w.p.locator('form.planner select[name=DPC]').inputValue(), w.text('poi_category_1'));
    },
  },
];

export function startWalk(page, demoUrl, language, width, journey) {
  return new Walk(page, demoUrl, language, width, journey.name);
}
