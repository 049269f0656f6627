// The rasteriser: a frame's drawing operations as pixels on the canvas,
// and the pictures they show, each loaded when a frame first needs it.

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

// The pictures by name, each at the renderings it has, each loaded when a
// frame first shows it: the first frame waits for its own; a later one
// draws without a picture until it has come. `started`: plain renderings
// the page's head began to load, by name, as { image, decoded }.
function loadPictures(progress, started = new Map()) {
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
      const early = scale === 1 ? started.get(name) : undefined;
      const image = early ? early.image : new Image();
      if (!early) image.src = scale === 1 ? `pictures/${name}.gif` : `pictures/${name}@${scale}x.gif`;
      const loading = (early ? early.decoded : image.decode()).then(() => {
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

  // The pictures of the frame last composed, with their surface boxes.
  framePictures() {
    const module = this.module;
    const heap = module.HEAP32;
    const first = module._hw_ops() >> 2;
    const found = [];
    for (let i = 0; i < module._hw_op_count(); ++i) {
      const op = first + i * OP_INTS;
      if (heap[op + OP.kind] !== KIND.picture) continue;
      found.push({ name: this.pictureNames[heap[op + OP.picture]], x: heap[op + OP.x], y: heap[op + OP.y],
        width: heap[op + OP.width], height: heap[op + OP.height], opacity: heap[op + OP.opacity] });
    }
    return found;
  }
}
