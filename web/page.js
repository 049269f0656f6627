// The page around the game's WebAssembly module (hopwick.js): it turns the
// module's drawing operations into canvas pixels, owns the menu bar, the
// message boxes and the end panel, and hands keys, fingers, pads and the
// animation frames' time to the module. What a frame shows and how the game
// plays are decided in the module; nothing here knows the game.
'use strict';

(() => {
  // A browser's key as the settings name it ("Left", "A", "5", "F3"), or
  // its code for a key they do not know.
  const KEY_NAMES = { ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down', NumpadEnter: 'Enter',
    ShiftLeft: 'Shift', ShiftRight: 'Shift', ControlLeft: 'Control', ControlRight: 'Control', AltLeft: 'Alt',
    AltRight: 'Alt' };
  const keyName = (event) => KEY_NAMES[event.code] || event.code.replace(/^(Key|Digit)(?=.$)/, '');

  // Where the page keeps the player's settings: the settings file's text.
  const SETTINGS_STORAGE = 'hopwick.settings';
  const ACTIONS = ['Run left', 'Run right', 'Jump', 'Fire', 'Pause'];
  const PAD_BUTTONS = ['South', 'East', 'West', 'North', 'Start'];
  // The live region speaks at most this often.
  const STATUS_MS = 1000;

  // A drawing operation's size and fields in 32-bit words, and the kinds'
  // numbers, as the module lays them out (frame/Frame.h's DrawOp), read once
  // the module is there.
  let OP_INTS = 0;
  const OP = {};
  const KIND = {};
  function readOpLayout(module) {
    const FIELDS = ['kind', 'object', 'x', 'y', 'width', 'height', 'fill', 'ink', 'picture', 'fontPixels', 'bold',
      'align', 'textStart', 'textLength', 'opacity'];
    const KINDS = ['fill', 'outline', 'oval', 'picture', 'text'];
    const at = module._hw_op_layout() >> 2;
    const words = module.HEAP32.slice(at, at + 1 + FIELDS.length + KINDS.length);
    OP_INTS = words[0];
    FIELDS.forEach((field, i) => { OP[field] = words[1 + i]; });
    KINDS.forEach((kind, i) => { KIND[kind] = words[1 + FIELDS.length + i]; });
  }
  const NO_COLOUR = -1;

  // The pictures' files: NAME.gif for each picture, and beside some the
  // same drawing larger as NAME@2x.gif, NAME@4x.gif.
  const PICTURE_FILES = '@HOPWICK_PICTURE_FILES@';

  const $ = (id) => document.getElementById(id);
  // session/Session.h's EscapeAction::LeaveFullScreen.
  const ESCAPE_LEAVE_FULL_SCREEN = 3;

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
    const progress = window.hopwickProgress;
    const pictures = loadPictures(progress);
    const fontFiles = { normal: 'fonts/label-regular.woff2', bold: 'fonts/label-bold.woff2' };
    loadModule()
      .then((module) => {
        readOpLayout(module);
        return Promise.all([module, loadFonts(module, fontFiles, progress)]);
      })
      .then(([module]) => new GamePage(module, pictures).start())
      .then(() => {
        $('loading').hidden = true;
        keepOffline();
      })
      .catch((error) => showNotice('Hopwick could not start: ' + error));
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

  function loadFonts(module, files, progress) {
    const family = module.UTF8ToString(module._hw_label_font_family());
    const faces = Object.entries(files).map(([weight, url]) => new FontFace(family, `url(${url})`, { weight }));
    return Promise.all(faces.map((face) => progress.track(face.load()).then(() => document.fonts.add(face))));
  }

  // After the first frame, so that the first visit waits for none of it:
  // the worker that keeps the site for playing offline. A page without one
  // plays all the same.
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // The pictures by name, each at the renderings it has, each loaded when a
  // frame first shows it: the first frame waits for its own; a later one
  // draws without a picture until it has come.
  function loadPictures(progress) {
    const scales = new Map();  // name -> its renderings' scales, ascending
    for (const file of PICTURE_FILES.split(' ')) {
      const [, name, scale] = file.match(/^(\w+?)(?:@(\d)x)?\.gif$/);
      if (!scales.has(name)) scales.set(name, []);
      scales.get(name).push(Number(scale || 1));
    }
    for (const list of scales.values()) list.sort((a, b) => a - b);
    const images = new Map();  // "NAME@SCALE" -> Image once decoded
    const loads = new Map();  // "NAME@SCALE" -> its load, once started
    const pictures = {
      onLoaded: () => {},
      // Resolves once the plain renderings of these pictures can be drawn.
      ready: (wanted) => Promise.all([...new Set(wanted)].map((name) => progress.track(load(name, 1)))),
      // The image to draw a picture from where it covers width x height
      // device pixels: the smallest rendering with at least that many pixels
      // each way, else the largest; the plain one until that has loaded.
      pick(name, width, height) {
        const plain = images.get(`${name}@1`);
        if (!plain) {
          load(name, 1);
          return null;
        }
        let best = 1;
        for (const scale of scales.get(name)) {
          best = scale;
          if (plain.naturalWidth * scale >= width && plain.naturalHeight * scale >= height) break;
        }
        const wanted = images.get(`${name}@${best}`);
        if (wanted) return wanted;
        load(name, best);
        return plain;
      },
    };
    const load = (name, scale) => {
      const key = `${name}@${scale}`;
      if (!loads.has(key)) {
        const image = new Image();
        image.src = scale === 1 ? `pictures/${name}.gif` : `pictures/${name}@${scale}x.gif`;
        const loading = image.decode().then(() => {
          images.set(key, image);
          pictures.onLoaded();
        });
        // Without a larger rendering the plain one serves.
        loads.set(key, scale === 1 ? loading : loading.catch(() => {}));
      }
      return loads.get(key);
    };
    return pictures;
  }

  // Turns a frame's operations into pixels on a canvas that holds `scaleX`
  // by `scaleY` device pixels per surface pixel (the canvas's whole pixels
  // filled exactly, a hair apart). Edges are rounded to whole device pixels,
  // so that blocks that meet on the surface meet on the screen; a gliding
  // object goes to the device pixel nearest its place between surface
  // pixels, at its size at rest.
  class Rasteriser {
    constructor(module, context, pictures) {
      this.module = module;
      this.context = context;
      this.pictures = pictures;
      this.scaleX = 1;
      this.scaleY = 1;
      this.family = module.UTF8ToString(module._hw_label_font_family());
      this.pictureNames = [];
      for (let id = 1; ; ++id) {
        const name = module.UTF8ToString(module._hw_picture_name(id));
        if (!name) break;
        this.pictureNames[id] = name;
      }
      this.colours = new Map();
      this.decoder = new TextDecoder();
      this.kept = new Map();  // captions as last drawn, by their look
      // An operation's box and an outline's inside in device pixels, reused
      // so that a frame makes no garbage of its own.
      this.box = { left: 0, top: 0, right: 0, bottom: 0, dx: 0, dy: 0 };
      this.inner = { left: 0, top: 0, right: 0, bottom: 0 };
    }

    colour(rgb) {
      let css = this.colours.get(rgb);
      if (css === undefined) {
        css = '#' + rgb.toString(16).padStart(6, '0');
        this.colours.set(rgb, css);
      }
      return css;
    }

    atX(v) { return Math.round(v * this.scaleX); }
    atY(v) { return Math.round(v * this.scaleY); }

    draw() {
      const module = this.module;
      const heap = module.HEAP32;
      const first = module._hw_ops() >> 2;
      const count = module._hw_op_count();
      const text = module._hw_text();
      const offsets = module.HEAPF32;
      const firstOffset = module._hw_offsets() >> 2;
      for (let i = 0; i < count; ++i) {
        const op = first + i * OP_INTS;
        const x = heap[op + OP.x];
        const y = heap[op + OP.y];
        const box = this.box;
        box.left = this.atX(x);
        box.top = this.atY(y);
        // A gliding object moves whole, by device pixels.
        box.dx = this.atX(x + offsets[firstOffset + 2 * i]) - box.left;
        box.dy = this.atY(y + offsets[firstOffset + 2 * i + 1]) - box.top;
        box.left += box.dx;
        box.top += box.dy;
        box.right = this.atX(x + heap[op + OP.width]) + box.dx;
        box.bottom = this.atY(y + heap[op + OP.height]) + box.dy;
        if (box.right <= box.left || box.bottom <= box.top) continue;
        // Only the ghost is see-through.
        const opacity = heap[op + OP.opacity];
        this.context.globalAlpha = opacity < 100 ? Math.max(0, opacity) / 100 : 1;
        switch (heap[op + OP.kind]) {
          case KIND.fill: this.fill(box, heap[op + OP.fill]); break;
          case KIND.outline: this.outline(box, x, y, heap[op + OP.width], heap[op + OP.height], heap[op + OP.ink]); break;
          case KIND.oval: this.oval(box, heap[op + OP.fill], heap[op + OP.ink]); break;
          case KIND.picture: this.picture(box, heap[op + OP.picture]); break;
          case KIND.text: this.text(box, heap, op, text); break;
        }
      }
      this.context.globalAlpha = 1;
    }

    fill(box, rgb) {
      const c = this.context;
      c.fillStyle = this.colour(rgb);
      c.fillRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    }

    // A one-pixel line on the outermost surface pixels inside the box: the
    // box less the box one pixel smaller, as four bands.
    outline(box, x, y, width, height, rgb) {
      if (width <= 2 || height <= 2) {
        this.fill(box, rgb);
        return;
      }
      const inner = this.inner;
      inner.left = this.atX(x + 1) + box.dx;
      inner.top = this.atY(y + 1) + box.dy;
      inner.right = this.atX(x + width - 1) + box.dx;
      inner.bottom = this.atY(y + height - 1) + box.dy;
      const c = this.context;
      c.fillStyle = this.colour(rgb);
      const across = box.right - box.left;
      c.fillRect(box.left, box.top, across, inner.top - box.top);
      c.fillRect(box.left, inner.bottom, across, box.bottom - inner.bottom);
      c.fillRect(box.left, inner.top, inner.left - box.left, inner.bottom - inner.top);
      c.fillRect(inner.right, inner.top, box.right - inner.right, inner.bottom - inner.top);
    }

    // The inscribed ellipse; with an ink, inscribed half a pixel inside and
    // traced with a one-pixel line, so that the line stays inside the box.
    oval(box, fill, ink) {
      const c = this.context;
      const inset = ink === NO_COLOUR ? 0 : this.scaleY / 2;
      const rx = (box.right - box.left) / 2 - inset;
      const ry = (box.bottom - box.top) / 2 - inset;
      if (rx <= 0 || ry <= 0) return;
      c.beginPath();
      c.ellipse((box.left + box.right) / 2, (box.top + box.bottom) / 2, rx, ry, 0, 0, 2 * Math.PI);
      c.fillStyle = this.colour(fill);
      c.fill();
      if (ink !== NO_COLOUR) {
        c.lineWidth = this.scaleY;
        c.strokeStyle = this.colour(ink);
        c.stroke();
      }
    }

    picture(box, id) {
      const name = this.pictureNames[id];
      if (!name) return;
      const width = box.right - box.left;
      const height = box.bottom - box.top;
      const image = this.pictures.pick(name, width, height);
      if (image) this.context.drawImage(image, box.left, box.top, width, height);
    }

    // A label's caption in the labels' face, aligned in the box, centred
    // vertically on the face's height and clipped to the box. The box lies
    // on the label's opaque fill, so a caption is kept as a picture on that
    // colour: laying out text costs more than the rest of a frame.
    text(box, heap, op, textPointer) {
      const start = textPointer + heap[op + OP.textStart];
      const caption = this.decoder.decode(this.module.HEAPU8.subarray(start, start + heap[op + OP.textLength]));
      const look = {
        width: box.right - box.left, height: box.bottom - box.top,
        font: `${heap[op + OP.bold] ? 'bold ' : ''}${heap[op + OP.fontPixels] * this.scaleY}px "${this.family}"`,
        align: heap[op + OP.align], fill: heap[op + OP.fill], ink: heap[op + OP.ink],
      };
      const key = `${look.width} ${look.height} ${look.font} ${look.align} ${look.fill} ${look.ink}\n${caption}`;
      let image = this.kept.get(key);
      if (!image) {
        // Only a script keeps changing captions; the game has a handful.
        if (this.kept.size >= 64) this.kept.clear();
        image = this.caption(caption, look);
        this.kept.set(key, image);
      }
      this.context.drawImage(image, box.left, box.top);
    }

    caption(caption, look) {
      const image = document.createElement('canvas');
      image.width = look.width;
      image.height = look.height;
      const c = image.getContext('2d', { alpha: false });
      c.fillStyle = this.colour(look.fill);
      c.fillRect(0, 0, look.width, look.height);
      c.font = look.font;
      const m = c.measureText(caption);
      let left = 0;
      if (look.align === 1) left = look.width - m.width;
      else if (look.align === 2) left = (look.width - m.width) / 2;
      const ascent = m.fontBoundingBoxAscent;
      c.fillStyle = this.colour(look.ink);
      c.fillText(caption, left, (look.height - ascent - m.fontBoundingBoxDescent) / 2 + ascent);
      return image;
    }

    // After the canvas changes size, its context starts afresh.
    setScale(scaleX, scaleY) {
      this.scaleX = scaleX;
      this.scaleY = scaleY;
      this.kept.clear();
      const c = this.context;
      c.imageSmoothingEnabled = true;
      c.imageSmoothingQuality = 'high';
    }
  }

  // The menu bar: File, Help and Game, opened by click, touch or their access
  // keys; arrows move between items and menus, Escape closes.
  class MenuBar {
    constructor(onOpenChange) {
      this.menus = [...document.querySelectorAll('.menu')].map((menu) => ({
        title: menu.querySelector('.title'),
        items: menu.querySelector('.items'),
      }));
      this.open = -1;
      this.onOpenChange = onOpenChange;
      this.menus.forEach((menu, index) => {
        menu.title.addEventListener('click', (event) => {
          // A click by keyboard or access key (detail 0) puts the focus on
          // the first item, as a desktop menu does.
          if (this.open === index) this.close();
          else this.show(index, event.detail === 0);
        });
        menu.title.addEventListener('pointerenter', () => {
          if (this.open >= 0 && this.open !== index) this.show(index, false);
        });
      });
      document.addEventListener('pointerdown', (event) => {
        if (this.open >= 0 && !event.target.closest('.menubar')) this.close();
      });
      document.querySelector('.menubar').addEventListener('keydown', (event) => this.key(event));
    }

    isOpen() { return this.open >= 0; }

    show(index, focusFirst) {
      this.close(false);
      const menu = this.menus[index];
      menu.items.hidden = false;
      menu.title.setAttribute('aria-expanded', 'true');
      this.open = index;
      if (focusFirst) menu.items.querySelector('button:not(:disabled)').focus();
      else menu.title.focus();
      this.onOpenChange();
    }

    close(notify = true) {
      if (this.open < 0) return;
      const menu = this.menus[this.open];
      menu.items.hidden = true;
      menu.title.setAttribute('aria-expanded', 'false');
      this.open = -1;
      if (notify) this.onOpenChange();
    }

    key(event) {
      if (this.open < 0) return;
      const items = [...this.menus[this.open].items.querySelectorAll('button:not(:disabled)')];
      const at = items.indexOf(document.activeElement);
      // From the title either arrow goes to the first item, so that a stray
      // key never lands on Exit, which asks nothing.
      const step = (by) => items[at < 0 ? 0 : (at + by + items.length) % items.length].focus();
      const count = this.menus.length;
      switch (event.key) {
        case 'ArrowDown': step(1); break;
        case 'ArrowUp': step(-1); break;
        case 'ArrowRight': this.show((this.open + 1) % count, true); break;
        case 'ArrowLeft': this.show((this.open + count - 1) % count, true); break;
        case 'Escape': case 'Tab': this.close(); break;
        default: return;
      }
      event.preventDefault();
      event.stopPropagation();
    }
  }

  // Personal records, in the browser's localStorage under PREFIX + NAME.
  // The module decides what is a record and asks for each change, in
  // order; the first that fails stops the rest, so that the old run goes
  // only once the new one and its index are stored.
  const RECORDS_PREFIX = 'hopwick.records/';

  class PageRecords {
    constructor(page) {
      this.page = page;
      this.module = page.module;
      this.dialog = $('records');
    }

    load() {
      try {
        for (let i = 0; i < localStorage.length; i += 1) {
          const key = localStorage.key(i);
          if (!key.startsWith(RECORDS_PREFIX)) continue;
          this.page.passText(`${key.slice(RECORDS_PREFIX.length)}\n${localStorage.getItem(key)}`);
          this.module._hw_store_put();
        }
      } catch (error) {
        console.warn(`Hopwick: the records could not be read: ${error.message}`);
      }
      this.module._hw_records_load();
      this.warn();
    }

    // After the game ran: what the module asks to store.
    store() {
      let failed = false;
      for (let change = this.module._hw_store_change(); change; change = this.module._hw_store_change()) {
        if (failed) continue;
        const text = this.module.UTF8ToString(change);
        try {
          if (text[0] === '-') {
            localStorage.removeItem(RECORDS_PREFIX + text.slice(1));
          } else {
            const end = text.indexOf('\n');
            localStorage.setItem(RECORDS_PREFIX + text.slice(1, end), text.slice(end + 1));
          }
        } catch (error) {
          failed = true;
          console.warn(`Hopwick: the new record could not be stored: ${error.message}`);
        }
      }
      this.warn();
    }

    warn() {
      const warnings = this.module.UTF8ToString(this.module._hw_records_warnings());
      for (const warning of warnings.split('\n').filter(Boolean)) console.warn(`Hopwick: ${warning}`);
    }

    // The end panel's line: the time and the score, and which is a record.
    endText() {
      const [time, score, fastest, highest] = this.module.UTF8ToString(this.module._hw_game_result()).split('\t');
      const record = (isRecord) => (isRecord === '1' ? ' (a new record)' : '');
      return `The game has ended. Time ${time}${record(fastest)}, score ${score}${record(highest)}`;
    }

    // Game > Records...: the list, with Watch and Save as... for each.
    open() {
      const rows = this.module.UTF8ToString(this.module._hw_records()).split('\n').filter(Boolean);
      const body = this.dialog.querySelector('tbody');
      body.replaceChildren(...rows.map((row, index) => {
        const line = document.createElement('tr');
        for (const cell of row.split('\t')) {
          const column = document.createElement('td');
          column.textContent = cell;
          line.append(column);
        }
        const actions = document.createElement('td');
        const button = (text, run) => {
          const element = document.createElement('button');
          element.type = 'button';
          element.textContent = text;
          element.addEventListener('click', () => run(index));
          actions.append(element);
        };
        button('Watch', (i) => this.watch(i));
        button('Save as...', (i) => this.saveAs(i, row.split('\t')[0]));
        line.append(actions);
        return line;
      }));
      $('recordsTable').hidden = rows.length === 0;
      $('recordsNone').hidden = rows.length !== 0;
      this.module._hw_set_dialog_open(1);
      this.dialog.showModal();
    }

    close() {
      if (this.dialog.open) this.dialog.close();
      this.module._hw_set_dialog_open(0);
      this.warn();
      this.page.canvas.focus({ preventScroll: true });
      this.page.afterGame();
    }

    script(index) {
      const script = this.module._hw_record_script(index);
      this.warn();
      return script ? this.module.UTF8ToString(script) : null;
    }

    watch(index) {
      const script = this.script(index);
      this.close();
      if (script !== null) this.page.playReplay(script);
    }

    saveAs(index, name) {
      const script = this.script(index);
      if (script !== null) download(script, `hopwick-${name.toLowerCase().replace(/[^a-z]+/g, '-')}.sim`);
    }
  }

  // Offers a text as a file to save.
  function download(text, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  // The game's sound through Web Audio: the module renders the samples
  // (in idle time after the first frame, or at the first input what is left)
  // and says what each step cued; the browser mixes the buffers.
  // Browsers allow a context only after an input, so it is made at the
  // first key, touch or click, in time for that input's own sound. While
  // the game is held the context is suspended, so the music and the effects
  // resume where they were; the jingle that ends the game plays through its
  // box, and after it there is silence until a new game.
  const SOUND_RATE = 48000;
  const SOUND_NOTE_MS = 1500;

  class PageSound {
    constructor(module) {
      this.module = module;
      this.endCues = module._hw_sound_end_cues();
      this.games = module._hw_sound_games();
      this.context = null;
      this.buffers = [];  // by sound, as they are made
      this.playing = new Set();  // the effects' sources
      this.music = null;
      this.tune = -1;
      this.held = false;
      this.ending = false;
      this.levels = { muted: false, effects: 0.8, music: 0.6 };
      this.noteTimer = 0;
    }

    // One sound an idle moment, so that no frame waits long for them.
    prepare() {
      const idle = window.requestIdleCallback || ((run) => setTimeout(run, 100));
      const next = () => {
        if (this.buffers.length === this.module._hw_sound_count()) return;
        this.buffers.push(this.buffer(this.buffers.length));
        idle(next);
      };
      idle(next);
    }

    // All the sounds' buffers, the ones left made now.
    samples() {
      while (this.buffers.length < this.module._hw_sound_count()) this.buffers.push(this.buffer(this.buffers.length));
      return this.buffers;
    }

    // Rendering may grow the module's memory, so the view is had after it.
    buffer(index) {
      const module = this.module;
      const length = module._hw_sound_length(index);
      const at = module._hw_sound_samples(index) >> 1;
      const samples = module.HEAP16.subarray(at, at + length);
      const buffer = new AudioBuffer({ length: Math.max(length, 1), numberOfChannels: 1, sampleRate: SOUND_RATE });
      const out = buffer.getChannelData(0);
      for (let i = 0; i < length; ++i) out[i] = samples[i] / 32768;
      return buffer;
    }

    // Any key, touch or click: the first makes the context; a later one
    // starts a context the browser kept suspended.
    wake() {
      if (this.context) {
        if (!this.held && this.context.state === 'suspended') this.context.resume();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.samples();
      this.context = new Context();
      const limiter = this.context.createDynamicsCompressor();
      limiter.threshold.value = -3;
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = 0.002;
      limiter.release.value = 0.1;
      limiter.connect(this.context.destination);
      this.master = this.context.createGain();
      this.master.connect(limiter);
      this.effectsGain = this.context.createGain();
      this.musicGain = this.context.createGain();
      this.effectsGain.connect(this.master);
      this.musicGain.connect(this.master);
      this.follow(this.levels);
      this.update();
    }

    // Mute and the two volumes, from the settings.
    follow(levels) {
      this.levels = levels;
      if (!this.context) return;
      this.master.gain.value = levels.muted ? 0 : 1;
      this.effectsGain.gain.value = levels.effects;
      this.musicGain.gain.value = levels.music;
    }

    // After every advance and input: what the steps since the last call cued.
    update() {
      const module = this.module;
      const cues = module._hw_sound_cues();
      const games = module._hw_sound_games();
      // Before the first input nothing can sound: what was cued is let go.
      if (!this.context) {
        this.games = games;
        return;
      }
      if (games !== this.games) {
        this.games = games;
        this.ending = false;
        this.silence();
      }
      // The end jingle alone: what else its step cued waits under the box
      // on the desktop, for ever.
      const ends = cues & this.endCues;
      if (ends) {
        this.ending = true;
        this.silence();
      }
      const held = module._hw_sound_held() === 1 && !this.ending;
      if (held !== this.held) {
        this.held = held;
        if (held) this.context.suspend();
        else this.context.resume();
      }
      this.playTune(module._hw_sound_tune());
      const heard = ends || cues;
      for (let cue = 0; heard >>> cue !== 0; ++cue) {
        if (heard & (1 << cue)) this.start(this.buffers[cue], this.effectsGain, this.playing);
      }
    }

    // Another tune starts from its beginning; -1 stops the music.
    playTune(tune) {
      if (tune === this.tune) return;
      this.tune = tune;
      if (this.music) this.music.stop();
      this.music = tune < 0 ? null : this.start(this.buffers[tune], this.musicGain, null);
    }

    start(buffer, gain, playing) {
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = playing === null;
      source.connect(gain);
      source.start();
      if (playing) {
        playing.add(source);
        source.onended = () => playing.delete(source);
      }
      return source;
    }

    silence() {
      for (const source of this.playing) source.stop();
      this.playing.clear();
      this.playTune(-1);
    }

    // "Sound off" or "Sound on" over the view for a moment.
    showNote(muted) {
      const note = $('soundNote');
      note.textContent = muted ? 'Sound off' : 'Sound on';
      note.hidden = false;
      clearTimeout(this.noteTimer);
      this.noteTimer = setTimeout(() => { note.hidden = true; }, SOUND_NOTE_MS);
    }

    // What the page's tests read.
    state() {
      if (!this.context) return null;
      return { state: this.context.state, master: this.master.gain.value, effects: this.effectsGain.gain.value,
        music: this.musicGain.gain.value, tune: this.tune, playing: this.playing.size };
    }
  }

  class GamePage {
    constructor(module, pictures) {
      this.module = module;
      this.canvas = $('surface');
      this.context = this.canvas.getContext('2d', { alpha: false });
      this.rasteriser = new Rasteriser(module, this.context, pictures);
      this.menus = new MenuBar(() => this.menuChanged());
      this.box = $('box');
      this.ended = $('ended');
      this.touch = $('touch');
      this.menuBar = document.querySelector('.menubar');
      // The body's padding keeps the page off a notch and rounded corners.
      this.safeArea = getComputedStyle(document.body);
      this.layoutKey = '';
      this.dirty = true;
      this.painted = false;
      this.pads = new Set();
      this.fingers = new Map();  // pointer id -> touch button bits under it
      this.paintTimes = new Float64Array(1024);
      this.settings = new SettingsPanel(this);
      this.statusShown = '';
      this.statusAt = -Infinity;
      this.paints = 0;
      this.records = new PageRecords(this);
      this.sound = new PageSound(module);
      pictures.onLoaded = () => { this.dirty = true; };
    }

    // The first frame waits for the pictures it shows; the others load on.
    start() {
      this.module._hw_compose(performance.now());
      const shown = this.framePictures().map((picture) => picture.name);
      return this.rasteriser.pictures.ready(shown).then(() => this.run());
    }

    run() {
      $('window').hidden = false;
      this.records.load();
      this.listen();
      this.showTouchButtons(matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0);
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
      const query = new URLSearchParams(location.search);
      if (query.get('ghost')) this.fetchGhost(query.get('ghost'));
      if (query.get('replay')) this.fetchReplay(query.get('replay'));
    }

    fetchReplay(address) {
      this.fetchScript(address, (text) => this.playReplay(text));
    }

    // ?ghost=: the script's ghost is raced from a fresh game.
    fetchGhost(address) {
      this.fetchScript(address, (text) => {
        this.passText(text);
        if (this.module._hw_race_ghost() && this.module._hw_tick_count() > 0 && !this.module._hw_replaying()) {
          this.module._hw_new_game();
        }
        this.afterGame();
      });
    }

    fetchScript(address, use) {
      fetch(address)
        .then((response) => (response.ok ? response.text() : Promise.reject(new Error(`${response.status} ${response.statusText}`))))
        .then(use, (error) => {
          this.passText(`${address} could not be fetched: ${error.message}`);
          this.module._hw_replay_failed();
          this.afterGame();
        });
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

    // A file is read only if a replay may be that large.
    openReplayFile(file) {
      if (this.module._hw_accepts_replay_of(file.size)) file.text().then((text) => this.playReplay(text));
      else this.afterGame();
    }

    // A script that cannot be read, or is too large to be a session, leaves
    // the game as it was, with a box saying why.
    playReplay(text) {
      const bytes = new TextEncoder().encode(text);
      if (this.module._hw_accepts_replay_of(bytes.length)) {
        this.passBytes(bytes);
        if (this.module._hw_play_replay()) {
          if (this.box.open) this.closeDialog();
          this.ended.hidden = true;
          this.canvas.focus({ preventScroll: true });
        }
      }
      this.afterGame();
    }

    // The session so far, downloaded as a script the simulator and any
    // front end replay.
    saveReplay() {
      const text = this.module.UTF8ToString(this.module._hw_recording());
      const stamp = new Date().toISOString().replace(/\..*$/, '').replace(/[-:]/g, '').replace('T', '-');
      download(text, `hopwick-${stamp}.sim`);
    }

    listen() {
      // Before the game sees the input, so that its sound is heard.
      for (const type of ['keydown', 'pointerdown', 'pointerup', 'touchend', 'click']) {
        addEventListener(type, () => this.sound.wake(), { capture: true, passive: true });
      }
      addEventListener('keydown', (event) => this.key(event, true));
      addEventListener('keyup', (event) => this.key(event, false));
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

      const command = (id, run) => $(id).addEventListener('click', () => {
        this.menus.close();
        this.canvas.focus({ preventScroll: true });
        run();
        this.afterGame();
      });
      command('mnuOpenReplay', () => $('replayFile').click());
      command('mnuSaveReplay', () => this.saveReplay());
      command('mnuExit', () => this.module._hw_exit());
      command('replaying', () => this.module._hw_end_replay());
      command('mnuHTP', () => this.module._hw_how_to_play());
      command('mnuAbout', () => this.module._hw_about());
      command('mnuNewGame', () => this.newGame());
      command('mnuPause', () => this.module._hw_toggle_pause());
      command('mnuSound', () => this.settings.toggleSound());
      command('mnuSettings', () => this.settings.open());
      $('confirmYes').addEventListener('click', () => this.closeConfirm(true));
      $('confirmNo').addEventListener('click', () => this.closeConfirm(false));
      $('confirm').addEventListener('cancel', (event) => {
        event.preventDefault();
        this.closeConfirm(false);
      });
      command('mnuRecords', () => this.records.open());
      $('recordsClose').addEventListener('click', () => this.records.close());
      $('records').addEventListener('cancel', (event) => {
        event.preventDefault();
        this.records.close();
      });

      // OK, Enter on it and Escape close the box; the game hears of it at
      // once, so that the next key plays.
      $('boxOk').addEventListener('click', () => this.closeBox());
      this.box.addEventListener('cancel', (event) => {
        event.preventDefault();
        this.closeBox();
      });
      // A replay comes from a file picked, a file dropped on the page, or
      // the address in ?replay=.
      $('replayFile').addEventListener('change', (event) => {
        const file = event.target.files[0];
        event.target.value = '';
        if (file) this.openReplayFile(file);
      });
      addEventListener('dragover', (event) => {
        if (!event.dataTransfer.types.includes('Files')) return;
        event.preventDefault();
        event.dataTransfer.dropEffect = 'copy';
      });
      addEventListener('drop', (event) => {
        const file = event.dataTransfer.files[0];
        if (!file) return;
        event.preventDefault();
        this.openReplayFile(file);
      });
      $('newGame').addEventListener('click', () => this.startNewGame());

      for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
        this.touch.addEventListener(type, (event) => this.finger(event));
      }
      this.touch.addEventListener('contextmenu', (event) => event.preventDefault());
      addEventListener('touchstart', () => this.showTouchButtons(true), { once: true, passive: true });
    }

    // A dialog of the page's own (settings, a question) has the keyboard.
    dialogOpen() { return $('settings').open || $('confirm').open; }

    // The player's keys play while the game has the keyboard; in a menu, a
    // box, a dialog, the end panel or on a menu title they do what they do
    // there. Escape takes the session's one order, and stops a replay
    // whatever it shows; Ctrl+N and M are the menu's.
    key(event, down) {
      if (event.key === 'Escape' && down && this.module._hw_replaying() && !this.menus.isOpen()) {
        event.preventDefault();
        this.module._hw_escape(0, 0);
        this.afterGame();
        return;
      }
      const onMenuBar = event.target instanceof Element && event.target.closest('.menubar');
      const elsewhere = this.menus.isOpen() || this.box.open || this.dialogOpen() || !this.ended.hidden || onMenuBar;
      if (down && !elsewhere && this.shortcut(event)) {
        event.preventDefault();
        this.afterGame();
        return;
      }
      if (down && (event.ctrlKey || event.altKey || event.metaKey)) return;
      // A key let go in a menu still lets go of it in the game.
      if (elsewhere && down) return;
      this.passText(keyName(event));
      if (!this.module._hw_key(down ? 1 : 0, event.repeat ? 1 : 0) || elsewhere) return;
      event.preventDefault();
      this.afterGame();
    }

    shortcut(event) {
      if (event.key === 'Escape') {
        const menuOpen = this.menus.isOpen() ? 1 : 0;
        if (this.module._hw_escape(menuOpen, document.fullscreenElement ? 1 : 0) === ESCAPE_LEAVE_FULL_SCREEN) {
          document.exitFullscreen();
        }
        return true;
      }
      if (event.code === 'KeyN' && event.ctrlKey && !event.altKey) {
        this.newGame();
        return true;
      }
      if (event.code === 'KeyM' && !event.ctrlKey && !event.altKey && !event.metaKey) {
        this.settings.toggleSound();
        return true;
      }
      return false;
    }

    // Game > New Game: level 1-1 with three lives, after asking when a game
    // is under way; the game is held while the question is open.
    newGame() {
      if (this.module._hw_replaying() && !this.module._hw_replay_over()) return;
      if (!this.module._hw_under_way()) {
        this.startNewGame();
        return;
      }
      this.module._hw_set_dialog_open(1);
      $('confirm').showModal();
      $('confirmNo').focus();
    }

    closeConfirm(yes) {
      $('confirm').close();
      this.module._hw_set_dialog_open(0);
      if (yes) this.startNewGame();
      else this.canvas.focus({ preventScroll: true });
      this.afterGame();
    }

    startNewGame() {
      this.module._hw_new_game();
      this.ended.hidden = true;
      this.canvas.focus({ preventScroll: true });
      this.afterGame();
    }

    // Fingers on the touch buttons: each button is held while any finger is
    // on it; a finger may slide from one button to another.
    finger(event) {
      event.preventDefault();
      if (event.type === 'pointerdown' && event.target.closest('#touchPause')) {
        this.module._hw_toggle_pause();
        this.afterGame();
        return;
      }
      if (event.type === 'pointerdown' || (event.type === 'pointermove' && this.fingers.has(event.pointerId))) {
        const under = document.elementFromPoint(event.clientX, event.clientY);
        const button = under && under.closest('[data-touch]');
        this.fingers.set(event.pointerId, button ? Number(button.dataset.touch) : 0);
      } else if (event.type === 'pointerup' || event.type === 'pointercancel') {
        this.fingers.delete(event.pointerId);
      } else {
        return;
      }
      let held = 0;
      for (const bits of this.fingers.values()) held |= bits;
      for (const button of this.touch.querySelectorAll('[data-touch]')) {
        button.classList.toggle('held', (held & Number(button.dataset.touch)) !== 0);
      }
      this.module._hw_set_touch(held);
      this.dirty = true;
    }

    showTouchButtons(show) {
      if (this.touch.hidden !== show) return;
      this.touch.hidden = !show;
      // Controls sized for fingers, and in portrait the hint to turn.
      document.documentElement.classList.toggle('touch-screen', show);
      this.dirty = true;
    }

    // Pads in the "standard" layout; other pads by their first buttons and
    // first axis, as the desktop plays a pad it has no layout for.
    readPads() {
      if (!navigator.getGamepads) return;
      const seen = new Set();
      for (const pad of navigator.getGamepads()) {
        if (!pad || !pad.connected) continue;
        seen.add(pad.index);
        const buttons = pad.mapping === 'standard' ? Math.min(pad.buttons.length, 32) : Math.min(pad.buttons.length, 3);
        let pressed = 0;
        for (let i = 0; i < buttons; ++i) {
          if (pad.buttons[i].pressed) pressed |= 1 << i;
        }
        this.module._hw_set_pad(pad.index, pressed >>> 0, pad.axes.length > 0 ? pad.axes[0] : 0);
      }
      for (const index of this.pads) {
        if (!seen.has(index)) this.module._hw_set_pad(index, 0, 0);
      }
      this.pads = seen;
      if (seen.size > 0) this.dirty = true;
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
      this.readPads();
      // A replay's box may close by itself.
      if (this.module._hw_advance(now) > 0 || this.module._hw_box_serial() !== this.boxSerial) this.afterGame();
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

    // A pause shows over the last frame, outside the game's picture.
    showPause() {
      const paused = this.module._hw_paused() === 1;
      $('paused').hidden = !paused;
      $('mnuPause').setAttribute('aria-checked', String(paused));
      $('touchPause').textContent = paused ? 'Play' : 'Pause';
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
        diff.className = { 1: 'ahead', 3: 'behind' }[lead] || '';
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
      this.showReplayState();
      this.showPause();
      const title = this.module._hw_box_title();
      // The session closed the box on show (a replay's time, a stopped
      // replay) or has the next one.
      const serial = this.module._hw_box_serial();
      if (this.box.open && serial !== this.boxSerial) this.closeDialog();
      this.boxSerial = serial;
      if (this.box.open) return;
      const over = this.module._hw_replay_over();
      if (title) {
        this.showBox(this.module.UTF8ToString(title), this.module.UTF8ToString(this.module._hw_box_text()));
      } else if ((this.module._hw_ended() || over) && this.ended.hidden) {
        this.menus.close();
        $('endedText').textContent = over ? 'The replay is over'
          : this.module._hw_replaying() ? 'The game has ended' : this.records.endText();
        this.ended.classList.toggle('over-frame', over === 1);
        this.ended.hidden = false;
        $('newGame').focus();
      }
      this.syncFocus();
    }

    // During a replay the keys do not steer and the Help menu is off.
    showReplayState() {
      const replaying = this.module._hw_replaying() === 1;
      $('replaying').hidden = !replaying || this.module._hw_replay_over() === 1;
      $('mnuHTP').disabled = replaying;
      $('mnuAbout').disabled = replaying;
      $('mnuNewGame').disabled = replaying && this.module._hw_replay_over() === 0;
    }

    closeBox() {
      if (!this.box.open) return;
      this.closeDialog();
      this.module._hw_close_box();
      this.canvas.focus({ preventScroll: true });
      this.afterGame();
    }

    // The level's caption, then the site's name, as a tab or a bookmark
    // names it.
    updateTitle() {
      const caption = this.module.UTF8ToString(this.module._hw_caption());
      const title = caption ? `${caption} - Hopwick` : 'Hopwick';
      if (document.title !== title) document.title = title;
    }

    closeDialog() {
      this.box.close();
    }

    showBox(title, text) {
      $('boxTitle').textContent = title;
      const lines = $('boxText');
      lines.replaceChildren(...text.split('\r\n').map((line) => {
        const row = document.createElement('div');
        row.textContent = line;
        return row;
      }));
      // A replay's boxes close by themselves (the game's session times
      // them) and hold nothing else: they leave the menu bar, Stop Replay
      // and Escape free.
      const replaying = this.module._hw_box_by_replay() === 1;
      this.box.classList.toggle('replay-box', replaying);
      if (replaying) {
        this.box.show();
      } else {
        this.box.showModal();
        $('boxOk').focus();
      }
    }

    // The canvas shows the visible columns of the surface, scaled to fit the
    // page inside its safe area (at the scale the whole surface would have,
    // so that a narrower view stays the same size, as a narrower window),
    // at the device's pixel density. Beside it: the menu bar above, the
    // strip of a replay that is over below, the touch buttons at the bottom.
    layout() {
      const module = this.module;
      const visible = module._hw_visible_width();
      const width = module._hw_surface_width();
      const height = module._hw_surface_height();
      const touchHeight = this.touch.offsetHeight;
      const menuHeight = this.menuBar.offsetHeight;
      const stripHeight = this.ended.classList.contains('over-frame') ? this.ended.offsetHeight : 0;
      const safe = this.safeArea;
      const across = innerWidth - parseFloat(safe.paddingLeft) - parseFloat(safe.paddingRight);
      const down = innerHeight - parseFloat(safe.paddingTop) - menuHeight - stripHeight - touchHeight;
      const dpr = devicePixelRatio || 1;
      const key = [visible, across, down, dpr].join(' ');
      if (key === this.layoutKey) return;
      this.layoutKey = key;
      const cssScale = Math.max(0.1, Math.min(across / width, down / height));
      const deviceScale = cssScale * dpr;
      this.canvas.width = Math.max(1, Math.round(visible * deviceScale));
      this.canvas.height = Math.max(1, Math.round(height * deviceScale));
      this.canvas.style.width = `${this.canvas.width / dpr}px`;
      this.canvas.style.height = `${this.canvas.height / dpr}px`;
      this.rasteriser.setScale(this.canvas.width / visible, this.canvas.height / height);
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

    // The pictures of the frame last composed, with their surface boxes.
    framePictures() {
      const module = this.module;
      const heap = module.HEAP32;
      const first = module._hw_ops() >> 2;
      const found = [];
      for (let i = 0; i < module._hw_op_count(); ++i) {
        const op = first + i * OP_INTS;
        if (heap[op + OP.kind] !== KIND.picture) continue;
        found.push({ name: this.rasteriser.pictureNames[heap[op + OP.picture]], x: heap[op + OP.x], y: heap[op + OP.y],
          width: heap[op + OP.width], height: heap[op + OP.height], opacity: heap[op + OP.opacity] });
      }
      return found;
    }

    // What the page's tests and benchmarks read: the ticks run, the frame's
    // pictures, the time each paint took and the sound.
    exposeForTests() {
      const module = this.module;
      window.hopwick = {
        ticks: () => module._hw_tick_count(),
        paused: () => module._hw_paused() === 1,
        x: () => this.framePictures().find((p) => p.name.startsWith('Tovik'))?.x,
        // Where the game has them, not where a frame between ticks draws
        // them: a second from now is past any glide.
        pictures: () => {
          module._hw_compose(performance.now() + 1000);
          return this.framePictures();
        },
        paintTimes: () => Array.from(this.paintTimes.subarray(0, Math.min(this.paints, this.paintTimes.length))),
        sound: () => this.sound.state(),
        soundLengths: () => this.sound.samples().map((buffer) => buffer.length),
      };
    }
  }

  // Game > Settings...: a dialog over the game, which it holds while open.
  // Each change applies at once and is kept in the page's storage; a page
  // that cannot keep it (a blocked or full storage) says so here, once.
  class SettingsPanel {
    constructor(page) {
      this.page = page;
      this.module = page.module;
      this.dialog = $('settings');
      this.form = $('settingsForm');
      this.note = '';
      this.listening = null;  // the key button waiting for a key
      for (const select of this.form.querySelectorAll('select[name^="pad-"]')) {
        select.replaceChildren(...PAD_BUTTONS.map((name) => new Option(name, name)));
      }
      this.buildKeys();
      this.form.addEventListener('change', (event) => {
        const field = event.target;
        if (!field.name) return;
        const value = field.type === 'checkbox' ? (field.checked ? 'yes' : 'no') : field.value;
        this.change(`${field.name} = ${value}`);
      });
      this.dialog.addEventListener('keydown', (event) => this.key(event), true);
      this.dialog.addEventListener('cancel', (event) => {
        event.preventDefault();
        if (!this.listening) this.close();
      });
      $('settingsClose').addEventListener('click', () => this.close());
      $('settingsDefaults').addEventListener('click', () => {
        this.module._hw_restore_defaults();
        $('keyRefusal').textContent = '';
        this.changed();
      });
    }

    buildKeys() {
      const rows = ACTIONS.map((label, action) => {
        const row = document.createElement('tr');
        const name = document.createElement('th');
        name.scope = 'row';
        name.textContent = label;
        row.append(name);
        for (let slot = 0; slot < 2; ++slot) {
          const cell = document.createElement('td');
          const button = document.createElement('button');
          button.type = 'button';
          button.dataset.action = action;
          button.dataset.slot = slot;
          button.addEventListener('click', () => this.listen(button));
          cell.append(button);
          row.append(cell);
        }
        const clear = document.createElement('button');
        clear.type = 'button';
        clear.textContent = 'Clear';
        clear.setAttribute('aria-label', `Clear the second key of ${label}`);
        clear.addEventListener('click', () => {
          this.module._hw_clear_second_key(action);
          this.changed();
        });
        const cell = document.createElement('td');
        cell.append(clear);
        row.append(cell);
        return row;
      });
      $('keyTable').replaceChildren(...rows);
    }

    // The settings as NAME -> VALUE, read off the file's text.
    values() {
      const values = {};
      for (const line of this.module.UTF8ToString(this.module._hw_settings()).split('\n')) {
        const match = line.match(/^([\w-]+) = (.*)$/);
        if (match) values[match[1]] = match[2];
      }
      return values;
    }

    load() {
      let text = '';
      try {
        text = localStorage.getItem(SETTINGS_STORAGE) || '';
      } catch (error) {
        this.note = 'This browser does not let the page keep settings: they last until the page is closed.';
      }
      this.page.passText(text);
      const problem = this.module.UTF8ToString(this.module._hw_load_settings());
      if (problem) console.warn(`Hopwick: the saved settings have faults, ${problem}; the defaults stand for those`);
      this.show();
    }

    save() {
      try {
        localStorage.setItem(SETTINGS_STORAGE, this.module.UTF8ToString(this.module._hw_settings()));
      } catch (error) {
        // One note, the first.
        this.note ||= 'This browser cannot keep the settings (its storage is blocked or full): they last until the page is closed.';
      }
    }

    change(line) {
      this.page.passText(line);
      const taken = !this.module._hw_change_setting();
      $('keyRefusal').textContent = taken ? 'That button already does another action.' : '';
      this.changed();
    }

    toggleSound() {
      const muted = this.values().mute !== 'yes';
      this.change(`mute = ${muted ? 'yes' : 'no'}`);
      this.page.sound.showNote(muted);
    }

    changed() {
      this.save();
      this.show();
      this.page.afterGame();
    }

    // The dialog, the touch buttons and the menu as the settings are.
    show() {
      const values = this.values();
      for (const field of this.form.elements) {
        if (!field.name || !(field.name in values)) continue;
        if (field.type === 'checkbox') field.checked = values[field.name] === 'yes';
        else field.value = values[field.name].split(' ')[0];
      }
      const keys = ACTIONS.map((_, action) => values[['left', 'right', 'jump', 'fire', 'pause'][action]].split(' '));
      for (const button of $('keyTable').querySelectorAll('button[data-slot]')) {
        const key = keys[button.dataset.action][button.dataset.slot] || '(none)';
        button.textContent = button === this.listening ? 'Press a key...' : key;
        button.setAttribute('aria-label', `${ACTIONS[button.dataset.action]}, ${button.dataset.slot === '0' ? 'first' : 'second'} key: ${key}`);
      }
      $('pausedHint').textContent = `Press ${keys[4][0]} or Escape to play on` + (this.page.touch.hidden ? '' : ', or tap Play');
      $('mnuSound').setAttribute('aria-checked', String(values.mute !== 'yes'));
      this.page.sound.follow({ muted: values.mute === 'yes', effects: Number(values['effects-volume']) / 100,
        music: Number(values['music-volume']) / 100 });
      const touch = this.page.touch;
      touch.classList.toggle('left-handed', values['left-handed'] === 'yes');
      for (const size of ['small', 'large']) touch.classList.toggle(size, values['touch-size'] === size);
      $('runTimer').hidden = values['show-timer'] === 'no';
      this.page.dirty = true;
      const note = $('settingsNote');
      note.textContent = this.note;
      note.hidden = !this.note;
    }

    open() {
      this.module._hw_set_dialog_open(1);
      this.show();
      this.dialog.showModal();
      this.form.querySelector('button').focus();
    }

    close() {
      this.listening = null;
      this.dialog.close();
      this.module._hw_set_dialog_open(0);
      this.page.canvas.focus({ preventScroll: true });
      this.page.afterGame();
    }

    listen(button) {
      this.listening = button;
      button.textContent = 'Press a key...';
    }

    // A key button waiting takes the next key, Escape giving up.
    key(event) {
      const button = this.listening;
      if (!button || event.repeat) return;
      event.preventDefault();
      event.stopPropagation();
      this.listening = null;
      if (event.key !== 'Escape') {
        this.page.passText(keyName(event));
        const refusal = this.module._hw_bind_key(Number(button.dataset.action), Number(button.dataset.slot));
        $('keyRefusal').textContent = refusal ? this.module.UTF8ToString(refusal) : '';
        if (!refusal) this.save();
      }
      this.show();
      this.page.afterGame();
    }
  }

  start();
})();
