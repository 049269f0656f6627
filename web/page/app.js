// The page around the game's WebAssembly module (whose loader heads
// page.js): it turns the module's drawing operations into canvas pixels,
// owns the menu bar, the message boxes and the end panel, and hands keys,
// fingers, pads and the animation frames' time to the module. What a frame
// shows and how the game plays are decided in the module; nothing here
// knows the game.

// The live region speaks at most this often.
const STATUS_MS = 1000;
// The module's interface this page is written for (web/Exports.cpp).
const INTERFACE_VERSION = 2;

const $ = (id) => document.getElementById(id);

function showNotice(text) {
  $('loading').hidden = true;
  $('window').hidden = true;
  $('touch').hidden = true;
  const notice = $('notice');
  notice.textContent = text;
  notice.hidden = false;
}

function start() {
  if (location.protocol === 'file:') {
    showNotice('Hopwick cannot start from a file opened on your disk: the browser does not let such a page ' +
      'load the game\'s WebAssembly.\n\nServe this folder with any web server and open its address ' +
      'instead, for example:\n\n    python3 -m http.server 8064 --bind 127.0.0.1\n\nin this folder, ' +
      'then open http://127.0.0.1:8064/ (from the game\'s sources, scripts/web does both).');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showNotice('Hopwick needs WebAssembly, which this browser does not have or has turned off. ' +
      'Please open the page in a current web browser.');
    return;
  }
  performance.mark('hopwick-script');
  // The page's head started the first frame's faces and pictures.
  const first = window.hopwickFirst;
  const pictures = loadPictures(window.hopwickProgress, first.pictures);
  const faces = Promise.all(first.faces.map((face) => face.loaded.then(() => document.fonts.add(face))));
  loadModule()
    .then((module) => {
      performance.mark('hopwick-module');
      module.api = readInterface(module);
      readOpLayout(module);
      return Promise.all([module, faces]);
    })
    .then(([module]) => new GamePage(module, pictures).start())
    .then(() => {
      $('loading').hidden = true;
      keepOffline();
    })
    .catch((error) => showNotice('Hopwick could not start: ' + error));
}

// The numbers the page shares with the module, by name, from the module
// itself; a module of another build than the page's is refused.
function readInterface(module) {
  const api = JSON.parse(module.UTF8ToString(module._hw_interface()));
  if (api.version !== INTERFACE_VERSION) {
    throw new Error(`its module speaks interface ${api.version}, the page ${INTERFACE_VERSION}; reload the page`);
  }
  return api;
}

// The module that the page's head fetches and compiles, instantiated.
function loadModule() {
  return new Promise((resolve, reject) => {
    const instantiateWasm = (imports, receive) => {
      window.hopwickModule
        .then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
        .catch(reject);
      return {};
    };
    createHopwick({ instantiateWasm }).then(resolve, reject);
  });
}

// After the first frame, so that the first visit waits for none of it:
// the worker that keeps the site for playing offline. A page without one
// plays all the same.
function keepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// The page's core: the canvas and its frame loop, the layout, and the
// parts that each do one job, wired to the page's events.
class GamePage {
  constructor(module, pictures) {
    this.module = module;
    this.canvas = $('surface');
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.rasteriser = new Rasteriser(module, this.context, pictures);
    this.menus = new MenuBar(() => this.menuChanged());
    this.touch = $('touch');
    this.menuBar = document.querySelector('.menubar');
    // The body's padding keeps the page off a notch and rounded corners.
    this.safeArea = getComputedStyle(document.body);
    this.layoutKey = '';
    this.dirty = true;
    this.painted = false;
    this.paintTimes = new Float64Array(1024);
    this.statusShown = '';
    this.statusAt = -Infinity;
    this.paints = 0;
    this.boxes = new PageBoxes(this);
    this.input = new PageInput(this);
    this.settings = new SettingsPanel(this);
    this.records = new PageRecords(this);
    this.replays = new ReplayFiles(this);
    this.sound = new BrowserSound(module);
    pictures.onLoaded = () => { this.dirty = true; };
  }

  // The first frame waits for the pictures it shows; the others load on.
  start() {
    this.module._hw_compose(performance.now());
    const shown = this.rasteriser.framePictures().map((picture) => picture.name);
    return this.rasteriser.pictures.ready(shown).then(() => this.run());
  }

  run() {
    performance.mark('hopwick-ready');
    $('window').hidden = false;
    this.records.load();
    this.listen();
    this.input.showTouchButtons(matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0);
    this.settings.load();
    this.module._hw_set_hidden(document.hidden ? 1 : 0);
    this.syncFocus();
    this.canvas.focus({ preventScroll: true });
    this.updateTitle();
    this.exposeForTests();
    // The first frame at once; then one an animation frame.
    this.layout();
    this.paint();
    this.sound.prepare();
    const frame = () => {
      requestAnimationFrame(frame);
      this.animationFrame();
    };
    requestAnimationFrame(frame);
    this.replays.fetchAsked();
  }

  // Writes a text into the module's buffer for the next call that reads it.
  passText(text) {
    this.passBytes(new TextEncoder().encode(text));
  }

  // Making room may grow the module's memory, which replaces its views:
  // the view is taken after.
  passBytes(bytes) {
    const at = this.module._hw_incoming(bytes.length);
    this.module.HEAPU8.set(bytes, at);
  }

  listen() {
    // Before the game sees the input, so that its sound is heard.
    for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend', 'click']) {
      addEventListener(type, () => this.sound.wake(), { capture: true, passive: true });
    }
    addEventListener('focus', () => this.syncFocus());
    addEventListener('blur', () => {
      this.syncFocus();
      this.afterGame();
    });
    document.addEventListener('visibilitychange', () => {
      this.module._hw_set_hidden(document.hidden ? 1 : 0);
      this.syncFocus();
      this.afterGame();
    });
    addEventListener('resize', () => { this.dirty = true; });

    // The items that open the page's own dialogs; the rest are the
    // controller's to carry out.
    const own = {
      mnuOpenReplay: () => $('replayFile').click(),
      mnuSaveReplay: () => this.replays.save(),
      mnuNewGame: () => this.boxes.newGame(),
      mnuSound: () => this.settings.toggleSound(),
      mnuSettings: () => this.settings.open(),
      mnuRecords: () => this.records.open(),
    };
    for (const [id, item] of Object.entries(this.module.api.item)) {
      $(id).addEventListener('click', () => {
        this.menus.close();
        this.canvas.focus({ preventScroll: true });
        if (own[id]) own[id]();
        else this.module._hw_choose(item);
        this.afterGame();
      });
    }
    this.input.listen();
    this.boxes.listen();
    this.records.listen();
    this.replays.listen();
  }

  // An open menu holds the game; closed by Escape or a click, it leaves
  // the keyboard to the game.
  menuChanged() {
    this.module._hw_set_menu_open(this.menus.isOpen() ? 1 : 0);
    if (!this.menus.isOpen() && document.activeElement && document.activeElement.closest('.menubar')) {
      this.canvas.focus({ preventScroll: true });
    }
    this.dirty = true;
  }

  // Input counts while the page has the keyboard; the module adds the
  // menus, the boxes and the end.
  syncFocus() {
    this.module._hw_set_focus(document.hasFocus() ? 1 : 0);
  }

  // Each frame runs the ticks due by its moment and, while ticks run,
  // draws the game for that moment, between the last two ticks.
  animationFrame() {
    const now = performance.now();
    this.input.readPads();
    // A replay's box may close by itself.
    if (this.module._hw_advance(now) > 0 || this.module._hw_box_serial() !== this.boxes.serial) this.afterGame();
    else this.sound.update();
    this.announce(now);
    this.layout();
    if (this.dirty || this.module._hw_ticking()) this.paint(now);
  }

  // The level, the lives and the score for a screen reader, when they
  // change, at most once a second.
  announce(now) {
    if (now - this.statusAt < STATUS_MS) return;
    this.statusAt = now;
    const status = this.module.UTF8ToString(this.module._hw_status());
    if (status === this.statusShown) return;
    this.statusShown = status;
    $('status').textContent = status;
  }

  // Escape, in the controller's one order; the menus and fullscreen are
  // the page's to close and leave.
  escape() {
    const step = this.module._hw_escape(this.menus.isOpen() ? 1 : 0, document.fullscreenElement ? 1 : 0);
    if (step === this.module.api.step.closeMenu) this.menus.close();
    else if (step === this.module.api.step.leaveFullScreen) document.exitFullscreen();
    this.afterGame();
  }

  // Each menu item enabled and checked as the controller has it; Stop
  // Replay is there only while it works.
  showMenus() {
    for (const [id, item] of Object.entries(this.module.api.item)) {
      const state = this.module._hw_item(item);
      const element = $(id);
      element.disabled = (state & 1) === 0;
      if (element.hasAttribute('aria-checked')) element.setAttribute('aria-checked', String((state & 2) !== 0));
    }
    $('replaying').hidden = $('replaying').disabled;
  }

  // A pause shows over the last frame, outside the game's picture.
  showPause() {
    const hint = this.module.UTF8ToString(this.module._hw_pause_hint(this.touch.hidden ? 0 : 1));
    $('paused').hidden = !hint;
    if (hint) $('pausedHint').textContent = hint;
    $('touchPause').textContent = hint ? 'Play' : 'Pause';
    this.sayState();
  }

  // A pause or the end of the game, for a screen reader, once each.
  sayState() {
    const paused = $('paused').hidden ? '' : `Paused. ${$('pausedHint').textContent}`;
    const said = paused || ($('ended').hidden ? '' : $('endedText').textContent);
    if ($('gameState').textContent !== said) $('gameState').textContent = said;
  }

  // The game time at the right of the menu bar, and for a few seconds a
  // split with its difference from the record's.
  showTimer() {
    const shown = this.module.UTF8ToString(this.module._hw_timer());
    if (shown === this.timerShown) return;
    this.timerShown = shown;
    const [time, split, difference, lead, record] = shown.split('\t');
    $('runTime').textContent = time;
    const splitText = $('runSplit');
    splitText.textContent = split ? `${split} ` : '';
    if (difference) {
      const diff = document.createElement('span');
      const leads = this.module.api.lead;
      diff.className = { [leads.ahead]: 'ahead', [leads.behind]: 'behind' }[lead] || '';
      diff.textContent = difference;
      splitText.append(diff);
    }
    $('runTimer').classList.toggle('record', record === '1');
    $('runRecord').hidden = record !== '1';
  }

  // After the game ran: its title, a box it opened, or its end.
  afterGame() {
    this.dirty = true;
    this.sound.update();
    this.updateTitle();
    this.showTimer();
    this.records.store();
    this.showMenus();
    this.showPause();
    if (this.boxes.update()) return;
    this.syncFocus();
  }

  // The level's caption, then the site's name, as a tab or a bookmark
  // names it.
  updateTitle() {
    const caption = this.module.UTF8ToString(this.module._hw_caption());
    const title = caption ? `${caption} - Hopwick` : 'Hopwick';
    if (document.title !== title) document.title = title;
  }

  // The canvas shows the visible columns of the surface in what the page
  // has inside its safe area, at the device's pixel density, sized and
  // scaled as the module places it (frame/View.h's PlaceCanvas). Beside it:
  // the menu bar above, the strip of a replay that is over below, the touch
  // buttons at the bottom.
  layout() {
    const module = this.module;
    const visible = module._hw_visible_width();
    const touchHeight = this.touch.offsetHeight;
    const menuHeight = this.menuBar.offsetHeight;
    const stripHeight = this.boxes.ended.classList.contains('over-frame') ? this.boxes.ended.offsetHeight : 0;
    const safe = this.safeArea;
    const across = innerWidth - parseFloat(safe.paddingLeft) - parseFloat(safe.paddingRight);
    const down = innerHeight - parseFloat(safe.paddingTop) - menuHeight - stripHeight - touchHeight;
    const dpr = devicePixelRatio || 1;
    const key = [visible, across, down, dpr].join(' ');
    if (key === this.layoutKey) return;
    this.layoutKey = key;
    const at = module._hw_place_canvas(across, down, dpr, visible) >> 3;
    const [canvasWidth, canvasHeight, scaleX, scaleY] = module.HEAPF64.subarray(at, at + 4);
    this.canvas.width = canvasWidth;
    this.canvas.height = canvasHeight;
    this.canvas.style.width = `${canvasWidth / dpr}px`;
    this.canvas.style.height = `${canvasHeight / dpr}px`;
    this.rasteriser.setScale(scaleX, scaleY);
    // The game in the middle of the room it has; an upright phone keeps it
    // at the top, over the hint to turn.
    const spare = $('turn').offsetHeight > 0 ? 0 : Math.floor((down - canvasHeight / dpr) / 2);
    $('window').style.marginTop = `${Math.max(0, spare)}px`;
    this.dirty = true;
  }

  paint(now = performance.now()) {
    const started = performance.now();
    this.module._hw_compose(now);
    this.rasteriser.draw();
    this.paintTimes[this.paints++ % this.paintTimes.length] = performance.now() - started;
    this.dirty = false;
    if (!this.painted) {
      this.painted = true;
      performance.mark('hopwick-first-frame');
    }
  }

  // What the page's tests and benchmarks read: the ticks run, the frame's
  // pictures, the time each paint took and the sound.
  exposeForTests() {
    const module = this.module;
    window.hopwick = {
      ticks: () => module._hw_tick_count(),
      paused: () => module._hw_paused() === 1,
      x: () => this.rasteriser.framePictures().find((p) => p.name.startsWith('Tovik'))?.x,
      // Where the game has them, not where a frame between ticks draws
      // them: a second from now is past any glide.
      pictures: () => {
        module._hw_compose(performance.now() + 1000);
        return this.rasteriser.framePictures();
      },
      paintTimes: () => Array.from(this.paintTimes.subarray(0, Math.min(this.paints, this.paintTimes.length))),
      sound: () => this.sound.state(),
      soundLengths: () => this.sound.samples().map((buffer) => buffer.length),
    };
  }
}

start();
