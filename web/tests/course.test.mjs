// The course in a real browser: Debian's chromium, headless, filmed by a fake camera that plays
// the realistic virtual camera's film of unit 1's card and then its first reading page, and
// hearing a fake microphone that plays a sentence of the pack.
//
//   node course.test.mjs SITE FILM.mjpeg VOICE.wav [--screens DIR]
//
// One line per check; exits non-zero at the first that fails, naming it.
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile, mkdir } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const [site, film, voice] = process.argv.slice(2);
const screensAt = process.argv.indexOf('--screens');
const screens = screensAt > 0 ? process.argv[screensAt + 1] : null;
if (!site || !film || !voice) {
  console.error('usage: node course.test.mjs SITE FILM.mjpeg VOICE.wav [--screens DIR]');
  process.exit(2);
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.wav': 'audio/wav', '.data': 'application/octet-stream',
};
// A static server as any would serve the site.
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
  const file = join(site, path.endsWith('/') ? path + 'index.html' : path);
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = 'http://127.0.0.1:' + server.address().port + '/';

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream',
    '--use-file-for-fake-video-capture=' + film, '--use-file-for-fake-audio-capture=' + voice,
    '--autoplay-policy=no-user-gesture-required', '--no-sandbox'],
});

const errors = [];
let failed = false;
function check(name, ok, detail = '') {
  console.log((ok ? 'ok - ' : 'FAILED - ') + name + (detail ? ' (' + detail + ')' : ''));
  if (!ok) failed = true;
  return ok;
}
async function finish() {
  await browser.close().catch(() => {});
  server.close();
  process.exit(failed ? 1 : 0);
}

async function openPage(context) {
  const page = await context.newPage();
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (process.env.PAGELENS_WEB_LOG) console.log('  page: ' + m.text());
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return page;
}

const status = (page) => page.evaluate(() => (window.pagelens && window.Module && Module._webStatus ? window.pagelens.status() : {}));

async function waitFor(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let s = {};
  while (Date.now() < until) {
    s = await status(page).catch(() => ({}));
    if (test(s)) return s;
    await page.waitForTimeout(100);
  }
  throw new Error(what + ' within ' + seconds + ' s (now ' + JSON.stringify({ scene: s.scene, frame: s.frame }) + ')');
}

// Presses the named object where it is drawn, as a finger or the mouse would (or only waits
// until it is drawn).
async function press(page, name, seconds = 10, touch = false, onlyFind = false) {
  const until = Date.now() + seconds * 1000;
  while (Date.now() < until) {
    const at = await page.evaluate((n) => {
      const found = window.pagelens.find(n);
      if (found.x === undefined) return null;
      const canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      return { x: r.left + (found.x * r.width) / canvas.width, y: r.top + (found.y * r.height) / canvas.height };
    }, name);
    if (at) {
      if (onlyFind) return;
      if (touch) await page.touchscreen.tap(at.x, at.y);
      else await page.mouse.click(at.x, at.y);
      return;
    }
    await page.waitForTimeout(100);
  }
  throw new Error('nothing named ' + name + ' on the screen within ' + seconds + ' s');
}

const unitOneUnlocked = (page) => page.evaluate(() => {
  try {
    const prefs = JSON.parse(new TextDecoder().decode(FS.readFile('/data/preferences.json')));
    return !!JSON.parse(prefs.ClientData).stepDatas[0].unitsUnlock[0];
  } catch {
    return false;
  }
});
// Whether the stored record says unit 1 is open within a few seconds of the unlock popup.
async function unlockStored(page) {
  for (const until = Date.now() + 5000; Date.now() < until; await page.waitForTimeout(100))
    if (await unitOneUnlocked(page)) return true;
  return false;
}

// A screenshot only with --screens; settle: milliseconds to let the screen show what was reached.
async function shot(page, name, settle = 0) {
  if (!screens) return;
  if (settle) await page.waitForTimeout(settle);
  await mkdir(screens, { recursive: true });
  await page.screenshot({ path: join(screens, name + '.png') });
}

async function toMenu(page, touch = false) {
  await waitFor(page, 'the intro', (s) => s.scene === 'Intro', 30);
  await press(page, 'Skip', 10, touch);
  await waitFor(page, 'the main menu', (s) => s.scene === 'Mainmenu', 20);
}

try {
  // The tablet, landscape, with the mouse.
  const tablet = await browser.newContext({ viewport: { width: 1024, height: 768 }, permissions: ['camera', 'microphone'] });
  let page = await openPage(tablet);
  await page.goto(origin);
  const intro = await waitFor(page, 'the intro', (s) => s.scene === 'Intro' && s.presented > 0, 30);
  const before = await waitFor(page, 'the intro playing', (s) => s.presented > intro.presented + 10, 10);
  const t = intro.timings;
  check('the intro plays', before.presented > intro.presented, 'its first frame at ' + Math.round(t['scene Intro']) +
    ' ms, the start part at ' + Math.round(t.startPart) + ' ms, step 1 ' + (t['arrived Step 1'] ? 'at ' + Math.round(t['arrived Step 1']) + ' ms' : 'still on its way'));
  check('the browser camera films', !intro.virtualCamera);
  await shot(page, 'tablet_intro');
  await press(page, 'Skip');
  await waitFor(page, 'the main menu', (s) => s.scene === 'Mainmenu', 20);
  await press(page, 'Unit01');
  await press(page, 'PopupOK');  // the scan prompt
  // The fake camera shows the card for six seconds of every twelve.
  await shot(page, 'tablet_scanning', 500);
  await press(page, 'PopupOK', 40);  // the unlock popup
  check('unit 1 unlocks from the camera', await unlockStored(page));
  await shot(page, 'tablet_unlocked');
  // The record reaches IndexedDB within 15 frames of the change; the reload reads it from there.
  await page.waitForTimeout(1500);

  await page.reload();
  await toMenu(page);
  check('unit 1 is still open after a reload', await unitOneUnlocked(page));
  await press(page, 'Unit01');
  await press(page, 'ReadingButton');
  await waitFor(page, 'the reading', (s) => s.scene === 'Reading', 20);
  const reading = await waitFor(page, 'the reading page found', (s) => s.readingSentence >= 0, 40);
  check('the reading page is found and its sentence shown', reading.readingSentence === 0);
  await shot(page, 'tablet_reading', 1000);

  await press(page, 'HomeButton');
  await waitFor(page, 'the main menu', (s) => s.scene === 'Mainmenu', 20);
  await press(page, 'SpeakingButton');
  await waitFor(page, 'the speaking practice', (s) => s.scene === 'Speaking', 20);
  await press(page, 'RecordButton', 40);
  await page.waitForTimeout(2500);
  await press(page, 'RecordButton');
  const spoken = await waitFor(page, 'the recording played back', (s) => s.playback, 5);
  check('speaking records the microphone and plays it back', spoken.playbackPeak > 0.01, 'peak ' + spoken.playbackPeak);
  await shot(page, 'tablet_speaking');

  const memory = (await status(page)).memory;
  check('wasm memory at most 200 MB', memory <= 200 * 1024 * 1024, Math.round(memory / 1048576) + ' MB');

  // Offline: the service worker's copy starts the course.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await tablet.setOffline(true);
  await page.reload();
  await waitFor(page, 'the intro offline', (s) => s.scene === 'Intro' && s.presented > 0, 30);
  check('offline, a reload still starts the course', true);
  await tablet.close();

  // The phone, portrait, by touch alone.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
    permissions: ['camera', 'microphone'] });
  page = await openPage(phone);
  await page.goto(origin);
  await toMenu(page, true);
  await shot(page, 'phone_menu', 800);
  await press(page, 'Unit01', 10, true);
  await press(page, 'PopupOK', 10, true);
  await press(page, 'PopupOK', 40, true);
  check('on the phone, unit 1 unlocks by touch', await unlockStored(page));
  await shot(page, 'phone_unlocked');
  // A first visit alone leaves the whole pack in the offline copy, and it starts the course.
  const uncached = () => page.evaluate(async () => {
    const names = (await caches.keys()).filter((n) => n.startsWith('pagelens-'));
    const cached = new Set();
    for (const name of names)
      for (const r of await (await caches.open(name)).keys()) cached.add(decodeURIComponent(new URL(r.url).pathname));
    const all = window.pagelens.packIndex.parts.flatMap((p) => p.files.map((f) => '/pack/' + f[0]));
    return all.filter((f) => !cached.has(f)).length;
  });
  let missing = -1;
  for (const until = Date.now() + 60000; Date.now() < until && (missing = await uncached()) > 0;) await page.waitForTimeout(500);
  check('after the first visit, the offline copy holds the whole pack', missing === 0, missing + ' files not in it');
  await phone.setOffline(true);
  await page.reload();
  await toMenu(page, true);
  check('offline after a first visit, the course starts and opens step 1', true);
  await phone.close();

  // A step still on its way when the child opens it: the loader says so with a bar and opens
  // the step once it is here. (No service worker: its fetches would pass the route by.)
  const slow = await browser.newContext({ viewport: { width: 1024, height: 768 }, permissions: ['camera', 'microphone'],
    serviceWorkers: 'block' });
  const heldBack = [];
  let released = false;
  // Step 2's own files; its records come with the start.
  await slow.route(/\/pack\/.*(Step2|S2U).*\.(png|jpg|wav|avi|obj|mtl)$/, (route) => (released ? route.continue() : heldBack.push(route)));
  page = await openPage(slow);
  await page.goto(origin);
  await toMenu(page);
  await press(page, 'NextStep');
  const waiting = await waitFor(page, 'the wait for step 2',
    (s) => s.scene === 'LoadAndMemoryClear' && /Step 2 is on its way/.test(s.loaderText || ''), 20);
  check('a step on its way is waited for with its bar', waiting.loaderBar < 1, 'bar at ' + waiting.loaderBar.toFixed(2));
  await shot(page, 'tablet_step_on_its_way');
  released = true;
  heldBack.forEach((route) => route.continue());
  await waitFor(page, 'step 2 once it is here', (s) => s.scene === 'Mainmenu' && s.step === 2, 60);
  check('once it is here, the step opens', true);

  // Turned: the canvas and the menu take the portrait layout, and the child stays on step 2.
  const controls = ['StepImage', 'PrevStep', 'NextStep', ...Array.from({ length: 10 }, (_, i) => 'Unit' + String(i + 1).padStart(2, '0'))];
  const offScreen = (size) => page.evaluate(([names, size]) => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    const off = [];
    if (r.left < 0 || r.top < 0 || r.right > size.width + 1 || r.bottom > size.height + 1) off.push('the canvas');
    for (const n of names) {
      const at = window.pagelens.find(n);
      if (at.x === undefined || at.x < 0 || at.y < 0 || at.x > canvas.width || at.y > canvas.height) off.push(n);
    }
    return off;
  }, [controls, size]);
  const turnTo = async (size) => {
    await page.setViewportSize(size);
    const portrait = size.height > size.width;
    const turned = await waitFor(page, 'the turn to ' + size.width + ' x ' + size.height,
      (s) => s.screen && (s.screen[1] > s.screen[0]) === portrait, 10);
    await page.waitForTimeout(300);
    return turned;
  };
  for (const size of [{ width: 768, height: 1024 }, { width: 1024, height: 768 }]) {
    const turned = await turnTo(size);
    const off = await offScreen(size);
    check('turned to ' + size.width + ' x ' + size.height + ', every control is on screen and step 2 stays',
      off.length === 0 && turned.scene === 'Mainmenu' && turned.step === 2, off.join(', '));
    if (size.height > size.width) await shot(page, 'tablet_turned');
  }
  // A unit pressed where the upright menu draws it opens its scan prompt, which stays open
  // when the device turns back.
  await turnTo({ width: 768, height: 1024 });
  await press(page, 'Unit01');
  await press(page, 'PopupOK', 10, false, true);
  await turnTo({ width: 1024, height: 768 });
  const prompt = await page.evaluate(() => window.pagelens.find('PopupOK'));
  check('the scan prompt opened upright is still open after turning back', prompt.x !== undefined);
  const twoSteps = (await status(page)).memory;
  check('wasm memory with two steps read at most 200 MB', twoSteps <= 200 * 1024 * 1024, Math.round(twoSteps / 1048576) + ' MB');
  await slow.close();

  // Refused: the page says so and the tray's virtual camera films.
  const refused = await browser.newContext({ viewport: { width: 1024, height: 768 }, permissions: [] });
  page = await openPage(refused);
  await page.addInitScript(() => {
    // As most browsers do, sound is held back until the first tap.
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(o) { super(o); this.held = true; super.suspend(); }
      get state() { return this.held ? 'suspended' : super.state; }
      resume() { this.held = false; return super.resume(); }
    };
    navigator.mediaDevices.getUserMedia = (c) => (c && c.video
      ? Promise.reject(new DOMException('refused', 'NotAllowedError')) : Promise.reject(new DOMException('none', 'NotFoundError')));
  });
  await page.goto(origin);
  // The tray takes its place before its cards come, and the course does not move when they do.
  const place = () => page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { at: [r.x, r.y, r.width, r.height].map(Math.round).join(','),
      cards: document.querySelectorAll('#tray-items img').length,
      coming: document.querySelectorAll('#tray-items .coming').length,
      sound: !document.getElementById('sound').hidden };
  });
  await page.waitForFunction(() => !document.getElementById('tray').hidden, null, { timeout: 30000 });
  const early = await place();
  await shot(page, 'tablet_no_camera_cards_coming');
  check('the tray shows places for its cards until they come', early.cards > 0 || early.coming > 0,
    early.cards + ' cards, ' + early.coming + ' places');
  const virtual = await waitFor(page, 'the intro', (s) => s.scene === 'Intro', 30);
  const notice = await page.locator('#notice-text').textContent();
  check('a refused camera is said, and the virtual camera films', virtual.virtualCamera && /not allowed/.test(notice), notice);
  await page.click('#notice-ok');
  check('the card tray is shown', await page.locator('#tray').isVisible());
  // It lists each step's cards and pages once they have come.
  await page.waitForFunction(() => document.querySelectorAll('#tray-items img').length > 0, null, { timeout: 30000 });
  check('the tray lists the cards as they come', true, (await page.locator('#tray-items img').count()) + ' so far');
  const late = await place();
  check('the course stays where it was when the cards come and the first tap lets sound play',
    late.at === early.at && late.sound === false && early.sound === true,
    early.at + ' before (' + early.cards + ' cards, sound button ' + early.sound + '), ' + late.at + ' after (sound button ' + late.sound + ')');
  await shot(page, 'tablet_no_camera');
  await refused.close();
} catch (e) {
  check('the course runs', false, e.message);
}
check('no console error', errors.length === 0, errors.slice(0, 5).join(' | '));
await finish();
