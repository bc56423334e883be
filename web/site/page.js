// The page around the course's WebAssembly build: the content pack over HTTP, the stored
// progress, the camera, sound in and out, touch, the card tray and the photo gallery. The engine
// calls Module.page; the page calls the engine's exported functions (Module._web...).
'use strict';

const $ = (id) => document.getElementById(id);

const page = {
  hasCameraNow: false,
  portraitNow: window.innerHeight > window.innerWidth,
  packIndex: null,
  queue: [],
  fetchedAround: [],
  workers: 0,
  shownScene: '',
  audio: null,
  audioEnd: 0,
  video: null,
  stream: null,
  facingFront: false,
  filming: false,
  stopTimer: 0,
  grab: null,
  grabContext: null,
  micStream: null,
  micNode: null,
  micSource: null,
  hearing: false,
  syncing: false,
  syncAgain: false,
  screenContext: null,
  frameImage: null,
  pointerIds: new Map(),
  startedAt: performance.now(),
  timings: {},
  photos: [],
  trayHeld: -1,
  toolsShown: false,

  hasCamera() { return this.hasCameraNow; },
  portrait() { return this.portraitNow; },

  // A turned device (or a window made taller than wide): the course takes the other shape.
  followTurn() {
    const portrait = window.innerHeight > window.innerWidth;
    if (portrait === this.portraitNow) return;
    this.portraitNow = portrait;
    // Before the course runs it starts in this shape (portrait() is read then).
    if (Module._webTurn) Module._webTurn(portrait ? 1 : 0);
  },

  // -- loading ------------------------------------------------------------------------------
  progress(done, total, text) {
    const pct = total > 0 ? Math.round((100 * done) / total) : 0;
    $('loading-fill').style.width = pct + '%';
    $('loading').setAttribute('aria-valuenow', String(pct));
    if (text) $('loading-text').textContent = text;
  },

  // The pack comes in parts (pack/index.json): the start part before the course starts, then
  // what every step shares and each step, in the background, one queue of files that a few
  // fetches at a time work through (the browser's connections busy, no queue of hundreds).
  async fetchFile(path) {
    for (let attempt = 0; ; ++attempt) {
      try {
        const response = await fetch('pack/' + path.split('/').map(encodeURIComponent).join('/'));
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return new Uint8Array(await response.arrayBuffer());
      } catch (e) {
        // Offline or a server hiccup: the step waits and says so; try again a little later.
        if (attempt === 0 || attempt % 10 === 0) console.log('web: pack file ' + path + ' not fetched (' + e.message + '); trying again');
        await new Promise((r) => setTimeout(r, Math.min(5000, 500 * (attempt + 1))));
      }
    }
  },

  async work() {
    while (this.queue.length) {
      const file = this.queue.shift();
      const throughWorker = this.workerControls();
      const bytes = await this.fetchFile(file.path);
      if (!throughWorker) this.fetchedAround.push(file.path);
      if (!throughWorker && this.workerControls()) this.cacheFetchedAround();
      const full = '/pack/' + file.path;
      FS.mkdirTree(full.substring(0, full.lastIndexOf('/')));
      FS.writeFile(full, bytes);
      const part = file.part;
      part.done += file.size;
      if (++part.filesDone === part.files.length) this.partArrived(part);
      if (part.onBytes) part.onBytes();
    }
  },

  fetchQueued() {
    while (this.workers < 6 && this.queue.length) {
      ++this.workers;
      this.work().finally(() => { --this.workers; this.fetchQueued(); });
    }
  },

  queueParts(parts) {
    for (const part of parts) {
      part.done = 0;
      part.filesDone = 0;
      for (const [path, size] of part.files) this.queue.push({ path, size, part });
      if (!part.files.length) this.partArrived(part);
    }
    this.fetchQueued();
  },

  partArrived(part) {
    part.arrived = true;
    this.timings['arrived ' + part.name] = performance.now() - this.startedAt;
    if (part.whenArrived) part.whenArrived();
  },

  workerControls() { return 'serviceWorker' in navigator && !!navigator.serviceWorker.controller; },

  // The service worker took the page: the pack files fetched before it are fetched once more,
  // through it, so that the offline copy holds every one (the browser's own cache answers).
  cacheFetchedAround() {
    const paths = this.fetchedAround.splice(0);
    const url = (path) => 'pack/' + path.split('/').map(encodeURIComponent).join('/');
    (async () => { for (const path of paths) await fetch(url(path)).catch(() => {}); })();
  },

  stepPart(step) { return this.packIndex ? this.packIndex.parts.find((p) => p.step === step) : null; },
  sharedPart() { return this.packIndex ? this.packIndex.parts.find((p) => p.kind === 'shared') : null; },

  // What a step's scenes read: its own files and the shared ones.
  stepProgress(step) {
    const own = this.stepPart(step), shared = this.sharedPart();
    const parts = [own, shared].filter((p) => p);
    if (!own) return 1;  // no such step in the pack: nothing to wait for
    const total = parts.reduce((n, p) => n + p.bytes, 0);
    if (parts.every((p) => p.arrived)) return 1;
    return total > 0 ? Math.min(0.999, parts.reduce((n, p) => n + (p.done || 0), 0) / total) : 0;
  },

  // Bit s - 1 set for each step that has all it needs.
  arrivedSteps() {
    let mask = 0;
    for (const part of this.packIndex ? this.packIndex.parts : [])
      if (part.kind === 'step' && this.stepProgress(part.step) >= 1) mask |= 1 << (part.step - 1);
    return mask;
  },

  // The child opened a step that is still on its way: its files go first (after the shared
  // ones, which it needs as well).
  hurryStep(step) {
    const first = (f) => (f.part.kind === 'shared' ? 0 : f.part.step === step ? 1 : 2);
    this.queue.sort((a, b) => first(a) - first(b));
    console.log('web: step ' + step + ' wanted now');
  },

  async loadPack() {
    const response = await fetch('pack/index.json');
    if (!response.ok) throw new Error('pack index: HTTP ' + response.status);
    this.packIndex = await response.json();
    const parts = this.packIndex.parts;
    const start = parts.find((p) => p.kind === 'start') || { name: 'the course', files: [], bytes: 0 };
    this.progress(0, start.bytes, 'Loading the course');
    const startArrived = new Promise((resolve) => { start.whenArrived = resolve; });
    start.onBytes = () => this.progress(start.done, start.bytes);
    // Queued in the index's order: the start part, what the steps share, step 1, 2, ...
    this.queueParts(parts);
    await startArrived;
    $('loading').hidden = true;
    this.timings.startPart = performance.now() - this.startedAt;
  },

  loadStorage() {
    for (const dir of ['/data', '/pictures']) {
      FS.mkdir(dir);
      FS.mount(IDBFS, {}, dir);
    }
    return new Promise((resolve) => FS.syncfs(true, (err) => {
      if (err) console.log('web: stored progress not readable (' + err + '); starting fresh');
      resolve();
    }));
  },

  // Writes the data folders to the browser's storage: one transaction, so a killed browser
  // keeps the last whole copy. Requests made while one runs are merged into the next.
  persist() {
    if (this.syncing) { this.syncAgain = true; return; }
    this.syncing = true;
    FS.syncfs(false, (err) => {
      if (err) console.error('[error] web: progress not stored: ' + err);
      this.syncing = false;
      if (this.syncAgain) { this.syncAgain = false; this.persist(); }
    });
  },

  fail(text) {
    console.error('[error] web: ' + text);
    this.notice(text);
  },

  notice(text) {
    $('notice-text').textContent = text;
    $('notice').hidden = false;
  },

  // -- camera -------------------------------------------------------------------------------
  async openStream(front) {
    const stream = await navigator.mediaDevices.getUserMedia({
      audio: false,
      video: { facingMode: front ? 'user' : 'environment', width: { ideal: 640 }, height: { ideal: 480 } },
    });
    if (this.stream) this.stream.getTracks().forEach((t) => t.stop());
    this.stream = stream;
    this.facingFront = front;
    this.video.srcObject = stream;
    await this.video.play().catch(() => {});
  },

  async askCamera() {
    this.video = document.createElement('video');
    this.video.muted = true;
    this.video.playsInline = true;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      this.noCamera('This browser gives the page no camera.');
      return;
    }
    try {
      await this.openStream(false);
      this.hasCameraNow = true;
      $('switch-camera').hidden = false;
    } catch (e) {
      const refused = e && (e.name === 'NotAllowedError' || e.name === 'SecurityError');
      this.noCamera(refused ? 'The camera was not allowed.' : 'No camera was found.');
    }
  },

  noCamera(why) {
    this.hasCameraNow = false;
    this.notice(why + ' The course runs on the virtual camera: hold the cards and pages up to it from the tray.');
    // The tray takes its place at once, before the course draws its first frame.
    if ($('tray').hidden) this.showComing();
  },

  startCamera(front) {
    clearTimeout(this.stopTimer);
    this.filming = true;
    if (!this.stream || this.facingFront !== front) {
      this.openStream(front).catch((e) => {
        console.log('web: camera lost: ' + e.name);
        Module._webCameraState(-1, 0);
      });
    }
    Module._webCameraState(1, 0);
    this.scheduleGrab();
  },

  stopCamera() {
    this.filming = false;
    // A scene change closes and opens the camera within a frame or two: keep the stream a little.
    clearTimeout(this.stopTimer);
    this.stopTimer = setTimeout(() => {
      if (this.filming || !this.stream) return;
      this.stream.getTracks().forEach((t) => t.stop());
      this.stream = null;
    }, 3000);
  },

  scheduleGrab() {
    if (this.grabScheduled || !this.filming) return;
    this.grabScheduled = true;
    const next = () => { this.grabScheduled = false; this.grabFrame(); this.scheduleGrab(); };
    // Once per new video frame where the browser says when there is one.
    if (this.video.requestVideoFrameCallback) this.video.requestVideoFrameCallback(next);
    else requestAnimationFrame(next);
  },

  grabFrame() {
    const v = this.video;
    if (!this.filming || !v.videoWidth || v.readyState < 2) return;
    if (!v.requestVideoFrameCallback) {
      if (v.currentTime === this.lastVideoTime) return;
      this.lastVideoTime = v.currentTime;
    }
    // The search works on a 640 wide picture whatever the camera gives.
    const scale = Math.min(1, 640 / v.videoWidth);
    const w = Math.round(v.videoWidth * scale), h = Math.round(v.videoHeight * scale);
    if (!this.grab || this.grab.width !== w || this.grab.height !== h) {
      this.grab = new OffscreenCanvas(w, h);
      this.grabContext = this.grab.getContext('2d', { willReadFrequently: true });
    }
    this.grabContext.drawImage(v, 0, 0, w, h);
    const pixels = this.grabContext.getImageData(0, 0, w, h).data;
    const at = Module._webCameraBuffer(w, h);
    if (!at) return;
    Module.HEAPU8.set(pixels, at);
    Module._webCameraWritten();
  },

  switchCamera() {
    this.openStream(!this.facingFront).catch((e) => console.log('web: the other camera is not there: ' + e.name));
  },

  // -- sound out ----------------------------------------------------------------------------
  audioContext() {
    if (!this.audio) {
      const Context = window.AudioContext || window.webkitAudioContext;
      this.audio = new Context({ latencyHint: 'interactive' });
    }
    return this.audio;
  },
  audioRate() { return this.audioContext().sampleRate; },
  queuedAudioSeconds() {
    const a = this.audioContext();
    if (a.state !== 'running') return 1e9;  // nothing is heard; the players keep their clocks
    return Math.max(0, this.audioEnd - a.currentTime);
  },
  queueAudio(at, frames) {
    const a = this.audioContext();
    const buffer = a.createBuffer(2, frames, a.sampleRate);
    const samples = Module.HEAPF32.subarray(at >> 2, (at >> 2) + frames * 2);
    const left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    for (let i = 0; i < frames; ++i) { left[i] = samples[2 * i]; right[i] = samples[2 * i + 1]; }
    const source = a.createBufferSource();
    source.buffer = buffer;
    source.connect(a.destination);
    const when = Math.max(this.audioEnd, a.currentTime + 0.01);
    source.start(when);
    this.audioEnd = when + frames / a.sampleRate;
  },
  unlockAudio() {
    const a = this.audioContext();
    if (a.state !== 'running') a.resume().then(() => { $('sound').hidden = true; this.fit(); });
  },

  // -- microphone ---------------------------------------------------------------------------
  startMicrophone() {
    this.hearing = true;
    if (this.micNode) return;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      Module._webMicrophoneState(-1);
      return;
    }
    navigator.mediaDevices.getUserMedia({ audio: { echoCancellation: true, noiseSuppression: false } }).then((stream) => {
      const a = this.audioContext();
      this.micStream = stream;
      this.micSource = a.createMediaStreamSource(stream);
      this.micNode = a.createScriptProcessor(2048, 1, 1);
      this.micNode.onaudioprocess = (e) => {
        if (!this.hearing) return;
        const input = e.inputBuffer.getChannelData(0);
        const at = Module._webMicrophoneBuffer(input.length, a.sampleRate);
        if (at) Module.HEAPF32.set(input, at >> 2);
      };
      this.micSource.connect(this.micNode);
      this.micNode.connect(a.destination);  // it only runs when connected; its output is silent
      Module._webMicrophoneState(1);
    }).catch((e) => {
      console.log('web: microphone not available: ' + e.name);
      Module._webMicrophoneState(-1);
    });
  },
  stopMicrophone() { this.hearing = false; },

  // -- screen and input ---------------------------------------------------------------------
  putFrame(at, width, height, pitch) {
    const canvas = $('screen');
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      this.frameImage = null;
      this.fit();
    }
    if (!this.screenContext) this.screenContext = canvas.getContext('2d');
    if (!this.frameImage) this.frameImage = this.screenContext.createImageData(width, height);
    const row = width * 4;
    const src = Module.HEAPU8;
    if (pitch === row) this.frameImage.data.set(src.subarray(at, at + row * height));
    else for (let y = 0; y < height; ++y) this.frameImage.data.set(src.subarray(at + y * pitch, at + y * pitch + row), y * row);
    this.screenContext.putImageData(this.frameImage, 0, 0);
    if (!this.timings.firstFrame) this.timings.firstFrame = performance.now() - this.startedAt;
  },

  // The engine's first frame of each scene, for the timings.
  sceneShown(name) {
    const key = 'scene ' + name;
    if (!(key in this.timings)) this.timings[key] = performance.now() - this.startedAt;
  },

  // More of the pack arrived: the tray lists its cards and pages.
  trayChanged() { if (!$('tray').hidden) this.showTray(); },

  // The screen as large as the window allows in its own shape.
  fit() {
    // Once shown, the bar keeps its place: the course does not move when its last button goes
    // (the sound button after the first tap).
    this.toolsShown = this.toolsShown || [...$('tools').children].some((b) => !b.hidden);
    $('tools').hidden = !this.toolsShown;
    const canvas = $('screen'), stage = $('stage');
    const sw = stage.clientWidth, sh = stage.clientHeight;
    if (!sw || !sh) return;
    const scale = Math.min(sw / canvas.width, sh / canvas.height);
    canvas.style.width = Math.floor(canvas.width * scale) + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) + 'px';
  },

  pressAt(e) {
    const canvas = $('screen');
    const r = canvas.getBoundingClientRect();
    return [((e.clientX - r.left) * canvas.width) / r.width, ((e.clientY - r.top) * canvas.height) / r.height];
  },

  pointerId(e, down) {
    if (e.pointerType === 'mouse') return 0;
    if (down && !this.pointerIds.has(e.pointerId)) this.pointerIds.set(e.pointerId, 1 + (this.pointerIds.size % 15));
    return this.pointerIds.get(e.pointerId) || 1;
  },

  listen() {
    const canvas = $('screen');
    canvas.addEventListener('pointerdown', (e) => {
      this.unlockAudio();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      canvas.setPointerCapture(e.pointerId);
      const [x, y] = this.pressAt(e);
      Module._webPress(1, x, y, this.pointerId(e, true));
      e.preventDefault();
    });
    const up = (e) => {
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      const [x, y] = this.pressAt(e);
      Module._webPress(0, x, y, this.pointerId(e, false));
      this.pointerIds.delete(e.pointerId);
    };
    canvas.addEventListener('pointerup', up);
    canvas.addEventListener('pointercancel', up);
    canvas.addEventListener('contextmenu', (e) => e.preventDefault());
    document.addEventListener('keydown', (e) => {
      this.unlockAudio();
      if (e.key === 'Escape' || e.key === 'GoBack') Module._webBack();
    });
    window.addEventListener('resize', () => { this.followTurn(); this.fit(); });
    window.addEventListener('orientationchange', () => { this.followTurn(); this.fit(); });
    // A tab closed, reloaded or sent to the background stores what changed at once.
    const flush = () => Module._webFlush && Module._webFlush();
    window.addEventListener('pagehide', flush);
    document.addEventListener('visibilitychange', () => { if (document.hidden) flush(); });
    $('notice-ok').addEventListener('click', () => { $('notice').hidden = true; this.unlockAudio(); });
    $('switch-camera').addEventListener('click', () => this.switchCamera());
    $('sound').addEventListener('click', () => this.unlockAudio());
    $('show-gallery').addEventListener('click', () => { $('gallery').hidden = false; });
    $('gallery-close').addEventListener('click', () => { $('gallery').hidden = true; });
    for (const b of document.querySelectorAll('#tray-moves button'))
      b.addEventListener('click', () => Module._webTrayMove(Number(b.dataset.move)));
  },

  // -- the tray and the gallery -------------------------------------------------------------
  // The tray with places for the cards that are still on their way.
  showComing() {
    const box = $('tray-items');
    box.textContent = '';
    for (let i = 0; i < 8; ++i) {
      const place = document.createElement('div');
      place.className = 'coming';
      box.appendChild(place);
    }
    box.setAttribute('aria-busy', 'true');
    $('tray-caption').textContent = 'The cards and pages are on their way';
    $('tray').hidden = false;
    this.fit();
  },

  showTray() {
    const items = JSON.parse(UTF8ToString(Module._webTrayItems()));
    const box = $('tray-items');
    const mark = () => {
      [...box.children].forEach((img, i) => img.classList.toggle('held', i === this.trayHeld));
      $('tray-caption').textContent = this.trayHeld >= 0 && items[this.trayHeld]
        ? 'Held up: ' + items[this.trayHeld].caption
        : items.length ? 'Tap a card to hold it up to the camera' : 'The cards and pages are on their way';
    };
    if (!items.length) {
      this.showComing();
      return;
    }
    box.textContent = '';
    box.removeAttribute('aria-busy');
    items.forEach((item, index) => {
      const img = document.createElement('img');
      img.loading = 'lazy';
      img.alt = item.caption;
      img.title = item.caption;
      img.src = item.file.replace(/^\/pack\//, 'pack/');
      img.addEventListener('click', () => {
        this.trayHeld = Module._webTrayHold(index);
        mark();
      });
      box.appendChild(img);
    });
    this.trayHeld = Module._webTrayHeld();
    mark();
    $('tray').hidden = false;
    this.fit();
  },

  addPhoto(file) {
    const bytes = FS.readFile(file);
    const url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    const name = file.substring(file.lastIndexOf('/') + 1);
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    const img = document.createElement('img');
    img.src = url;
    img.alt = name;
    link.appendChild(img);
    link.appendChild(document.createTextNode(name));
    $('gallery-items').prepend(link);
    $('show-gallery').hidden = false;
    this.photos.push(name);
    this.fit();
  },

  photoSaved(file) {
    this.addPhoto(file);
    // Where the browser can hand a picture to the device's own apps, it is offered there too.
    console.log('web: photo saved ' + file);
  },

  listPhotos(dir) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      if (FS.isDir(FS.stat(path).mode)) this.listPhotos(path);
      else if (name.endsWith('.png')) this.addPhoto(path);
    }
  },

  started() {
    this.timings.started = performance.now() - this.startedAt;
    this.listPhotos('/pictures');
    if (!this.hasCameraNow) this.showTray();
    this.offerSound();
  },

  // Where the browser holds sound back until a tap, the button that lets it play.
  offerSound() {
    if (this.audioContext().state !== 'running') $('sound').hidden = false;
    this.fit();
  },

  // Where the named object is drawn, in screen pixels ({} when it is not shown).
  find(name) { return JSON.parse(ccall('webFind', 'string', ['string'], [name])); },

  status() {
    const s = Module._webStatus ? JSON.parse(UTF8ToString(Module._webStatus())) : {};
    s.timings = this.timings;
    s.memory = Module.HEAPU8 ? Module.HEAPU8.length : 0;
    s.photos = this.photos.slice();
    return s;
  },
};

var Module = {
  page,
  canvas: $('screen'),
  noInitialRun: false,
  print: (line) => console.log(line),
  printErr: (line) => (line.startsWith('[error]') ? console.error(line) : console.log(line)),
  preRun: [() => {
    addRunDependency('page');
    Promise.all([page.loadStorage(), page.loadPack(), page.askCamera()])
      .then(() => removeRunDependency('page'))
      .catch((e) => page.fail('The course could not be loaded: ' + e.message));
  }],
  onAbort: (what) => page.fail('The course stopped: ' + what),
};

window.pagelens = page;
page.listen();
// At once, so that the bar below the course is there before the course is drawn.
page.offerSound();
if ('serviceWorker' in navigator) {
  navigator.serviceWorker.addEventListener('controllerchange', () => page.cacheFetchedAround());
  navigator.serviceWorker.register('sw.js').catch((e) => console.log('web: no offline copy: ' + e.message));
}
