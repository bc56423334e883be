// mind-ar's image tracker as a peer: node mindar_peer.mjs FRAMES RESULTS.jsonl [--sets near,far,reading]
//
// In headless Chromium (WebGL on SwiftShader), its own compiler makes the targets from the same
// pattern pictures pagelens trains (kept in FRAMES/mindar/ for the next run), then every frame of
// FRAMES/frames.json goes through its own detection and matching, fresh each frame, default
// settings: its centre window first, then the rest of its cycle of nine until one matches, each
// match followed by its tracker on the same frame as its own frame loop does.
// One line of JSON per frame, and one more for a near or far frame searched for the next card of
// its set ("decoy").
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile, writeFile, mkdir, access } from 'node:fs/promises';
import { createWriteStream } from 'node:fs';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [framesDir, resultsFile] = process.argv.slice(2);
const setsAt = process.argv.indexOf('--sets');
const sets = setsAt > 0 ? process.argv[setsAt + 1].split(',') : ['near', 'far', 'reading'];
if (!framesDir || !resultsFile) {
  console.error('usage: node mindar_peer.mjs FRAMES RESULTS.jsonl [--sets near,far,reading]');
  process.exit(2);
}
let groups;
try {
  groups = JSON.parse(await readFile(join(framesDir, 'frames.json'), 'utf8'));
} catch (e) {
  console.error('mindar_peer: no frames.json in ' + framesDir + ' (run bench_peer_frames first)');
  process.exit(2);
}

const roots = { '/mindar/': join(here, 'node_modules/mind-ar/dist'), '/data/': framesDir };
const types = { '.js': 'text/javascript', '.png': 'image/png', '.html': 'text/html' };
const page = `<!doctype html><html><body><script type="module">
import * as mindar from '/mindar/mindar-image.prod.js';
window.mindarReady = true;
</script></body></html>`;
const server = createServer(async (req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
  if (req.method === 'POST' && path.startsWith('/save/')) {
    const chunks = [];
    for await (const c of req) chunks.push(c);
    await mkdir(join(framesDir, 'mindar'), { recursive: true });
    await writeFile(join(framesDir, 'mindar', path.slice(6).replace(/[^\w.-]/g, '_')), Buffer.concat(chunks));
    res.writeHead(200);
    return res.end();
  }
  if (path === '/') {
    res.writeHead(200, { 'content-type': 'text/html' });
    return res.end(page);
  }
  for (const [prefix, dir] of Object.entries(roots)) {
    if (!path.startsWith(prefix) || path.includes('..')) continue;
    try {
      const body = await readFile(join(dir, path.slice(prefix.length)));
      res.writeHead(200, { 'content-type': types[extname(path)] || 'application/octet-stream' });
      return res.end(body);
    } catch {
      break;
    }
  }
  res.writeHead(404);
  res.end();
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = 'http://127.0.0.1:' + server.address().port + '/';

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--ignore-gpu-blocklist'],
});
const tab = await browser.newPage();
tab.on('pageerror', (e) => console.error('mindar_peer: page: ' + e));
await tab.goto(origin);
await tab.waitForFunction(() => window.mindarReady === true, null, { timeout: 60000 });
const backend = await tab.evaluate(async () => {
  // Loaded for its side effect: window.MINDAR.
  return typeof window.MINDAR?.IMAGE?.Controller;
});
if (backend !== 'function') {
  console.error('mindar_peer: mind-ar did not load in the browser');
  process.exit(1);
}

// The targets one compiled file holds: a card alone, or a unit's pages together (a far page is
// matched against its own page of its unit's file only).
function targetFile(group) {
  if (group.set === 'reading') return { key: group.name, patterns: group.patterns };
  const m = /^patterns\/(S\dU\d\d)-page(\d+)\.png$/.exec(group.patterns[0]);
  if (m) {
    const unit = groups.find((g) => g.set === 'reading' && g.name === m[1]);
    if (unit) return { key: m[1], patterns: unit.patterns, only: unit.patterns.indexOf(group.patterns[0]) };
  }
  return { key: group.name, patterns: group.patterns };
}

async function exists(p) {
  try {
    await access(p);
    return true;
  } catch {
    return false;
  }
}

async function compile(key, patterns) {
  const file = join(framesDir, 'mindar', key + '.mind');
  if (await exists(file)) return;
  const t0 = Date.now();
  await tab.evaluate(async ({ key, patterns }) => {
    const images = await Promise.all(patterns.map(async (p) => {
      const img = new Image();
      img.src = '/data/' + p;
      await img.decode();
      return img;
    }));
    const compiler = new window.MINDAR.IMAGE.Compiler();
    await compiler.compileImageTargets(images, () => {});
    const buffer = await compiler.exportData();
    await fetch('/save/' + key + '.mind', { method: 'POST', body: buffer });
  }, { key, patterns });
  console.error(`mindar_peer: compiled ${key} (${patterns.length} targets) in ${((Date.now() - t0) / 1000).toFixed(1)} s`);
}

// Near and far frames are searched for the next card of their set as well: never to be found.
function decoyOf(group) {
  if (group.set === 'reading') return null;
  const same = groups.filter((g) => g.set === group.set);
  return same[(same.indexOf(group) + 1) % same.length];
}

async function search(target, frames) {
  return tab.evaluate(async ({ key, frames, only }) => {
    const controller = new window.MINDAR.IMAGE.Controller({ inputWidth: 640, inputHeight: 480 });
    const { dimensions } = await controller.addImageTargets('/data/mindar/' + key + '.mind');
    const indexes = only === undefined ? dimensions.map((_, i) => i) : [only];
    const K = controller.projectionTransform;
    const project = (m, x, y) => {
      const p = [0, 1, 2].map((r) => m[r][0] * x + m[r][1] * y + m[r][3]);
      const q = [0, 1, 2].map((r) => K[r][0] * p[0] + K[r][1] * p[1] + K[r][2] * p[2]);
      return [q[0] / q[2], q[1] / q[2]];
    };
    const results = [];
    let warm = false;
    for (const f of frames) {
      const img = new Image();
      img.src = '/data/' + f.file;
      await img.decode();
      if (!warm) {
        controller.dummyRun(img);  // its own warm-up: the first run builds the GPU programs
        warm = true;
      }
      const line = { file: f.file, centre: null, cycle: null };
      let spent = 0;
      // Its cycle starts at the centre window (index 4 of its 3 x 3 grid).
      controller.cropDetector.lastRandomIndex = 4;
      for (let w = 0; w < 9; ++w) {
        const t0 = performance.now();
        const inputT = controller.inputLoader.loadInput(img);
        const { featurePoints } = controller.cropDetector.detectMoving(inputT);
        const { targetIndex, modelViewTransform } = await controller._workerMatch(featurePoints, indexes);
        // As its own frame loop does: a match is followed on the same frame before it counts,
        // and a match its tracker cannot follow is dropped.
        let pose = null;
        if (targetIndex !== -1 && modelViewTransform) {
          const features = controller.tracker.track(inputT, modelViewTransform, targetIndex);
          pose = await controller.trackUpdate(modelViewTransform, features);
        }
        inputT.dispose();
        const ms = performance.now() - t0;
        spent += ms;
        const found = !!pose;
        const hit = { found, index: found ? targetIndex : -1, ms, windows: w + 1 };
        const corners = (m, i) => {
          const [w0, h0] = dimensions[i];
          return [project(m, 0, 0), project(m, w0, 0), project(m, w0, h0), project(m, 0, h0)];
        };
        if (found) hit.corners = corners(pose, targetIndex);
        if (targetIndex !== -1 && modelViewTransform) hit.matched = corners(modelViewTransform, targetIndex);
        if (w === 0) line.centre = hit;
        if (found || w === 8) {
          line.cycle = { ...hit, ms: spent };
          break;
        }
      }
      results.push(line);
    }
    controller.dispose();
    return results;
  }, { key: target.key, frames, only: target.only });
}

const out = createWriteStream(resultsFile);
let done = 0;
for (const group of groups) {
  if (!sets.includes(group.set)) continue;
  const target = targetFile(group);
  await compile(target.key, target.patterns);
  const lines = await search(target, group.frames);
  for (const l of lines) out.write(JSON.stringify({ set: group.set, group: group.name, only: target.only ?? -1, ...l }) + '\n');
  let wrong = 0;
  const decoy = decoyOf(group);
  if (decoy) {
    const other = targetFile(decoy);
    await compile(other.key, other.patterns);
    for (const l of await search(other, group.frames)) {
      wrong += l.cycle.found;
      out.write(JSON.stringify({ set: group.set, group: group.name, decoy: decoy.name, ...l }) + '\n');
    }
  }
  done += lines.length;
  console.error(`mindar_peer: ${group.set} ${group.name}: ${lines.filter((l) => l.cycle.found).length}/${lines.length}` +
    (decoy ? `, ${decoy.name} found in ${wrong}` : '') + ` (${done} frames)`);
}
await new Promise((r) => out.end(r));
await browser.close();
server.close();
