// The player's input: keys, fingers on the touch buttons and pads, handed
// to the module.

// A browser's key as the settings name it ("Left", "A", "5", "F3"), or
// its code for a key they do not know.
const KEY_NAMES = { ArrowLeft: 'Left', ArrowRight: 'Right', ArrowUp: 'Up', ArrowDown: 'Down', NumpadEnter: 'Enter',
  ShiftLeft: 'Shift', ShiftRight: 'Shift', ControlLeft: 'Control', ControlRight: 'Control', AltLeft: 'Alt',
  AltRight: 'Alt' };
const keyName = (event) => KEY_NAMES[event.code] || event.code.replace(/^(Key|Digit)(?=.$)/, '');

// Keys, fingers and pads reach the game through here; a key may first be a
// shortcut of the menus', and plays only while nothing over the game has
// the keyboard.
class PageInput {
  constructor(page) {
    this.page = page;
    this.module = page.module;
    this.touch = page.touch;
    this.pads = new Set();
    this.fingers = new Map();  // pointer id -> touch button bits under it
  }

  listen() {
    addEventListener('keydown', (event) => this.key(event, true));
    addEventListener('keyup', (event) => this.key(event, false));

    for (const type of ['pointerdown', 'pointermove', 'pointerup', 'pointercancel']) {
      this.touch.addEventListener(type, (event) => this.finger(event));
    }
    this.touch.addEventListener('contextmenu', (event) => event.preventDefault());
    addEventListener('touchstart', () => this.showTouchButtons(true), { once: true, passive: true });
  }

  // The player's keys play while the game has the keyboard; in a menu, a
  // box, a dialog, the end panel or on a menu title they do what they do
  // there. Escape takes the controller's one order over everything but the
  // page's own dialogs; Ctrl+N and M are the menu's.
  key(event, down) {
    if (event.key === 'Escape') {
      if (down && !this.page.boxes.ownDialogOpen()) {
        event.preventDefault();
        this.page.escape();
      }
      return;
    }
    const onMenuBar = event.target instanceof Element && event.target.closest('.menubar');
    const elsewhere = this.page.menus.isOpen() || this.page.boxes.haveKeyboard() || onMenuBar;
    if (down && !elsewhere && this.shortcut(event)) {
      event.preventDefault();
      this.page.afterGame();
      return;
    }
    if (down && (event.ctrlKey || event.altKey || event.metaKey)) return;
    // A key let go in a menu still lets go of it in the game.
    if (elsewhere && down) return;
    this.page.passText(keyName(event));
    const phases = this.module.api.keyPhase;
    const phase = !down ? phases.up : event.repeat ? phases.repeat : phases.down;
    if (!this.module._hw_key(phase) || elsewhere) return;
    event.preventDefault();
    this.page.afterGame();
  }

  shortcut(event) {
    if (event.code === 'KeyN' && event.ctrlKey && !event.altKey) {
      this.page.boxes.newGame();
      return true;
    }
    if (event.code === 'KeyM' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      this.page.settings.toggleSound();
      return true;
    }
    return false;
  }

  // Fingers on the touch buttons: each button is held while any finger is
  // on it; a finger may slide from one button to another.
  finger(event) {
    event.preventDefault();
    if (event.type === 'pointerdown' && event.target.closest('#touchPause')) {
      this.module._hw_choose(this.module.api.item.mnuPause);
      this.page.afterGame();
      return;
    }
    if (event.type === 'pointerdown' || (event.type === 'pointermove' && this.fingers.has(event.pointerId))) {
      const under = document.elementFromPoint(event.clientX, event.clientY);
      const button = under && under.closest('[data-touch]');
      this.fingers.set(event.pointerId, button ? this.module.api.touch[button.dataset.touch] : 0);
    } else if (event.type === 'pointerup' || event.type === 'pointercancel') {
      this.fingers.delete(event.pointerId);
    } else {
      return;
    }
    let held = 0;
    for (const bits of this.fingers.values()) held |= bits;
    for (const button of this.touch.querySelectorAll('[data-touch]')) {
      button.classList.toggle('held', (held & this.module.api.touch[button.dataset.touch]) !== 0);
    }
    this.module._hw_set_touch(held);
    this.page.dirty = true;
  }

  showTouchButtons(show) {
    if (this.touch.hidden !== show) return;
    this.touch.hidden = !show;
    // Controls sized for fingers, and in portrait the hint to turn.
    document.documentElement.classList.toggle('touch-screen', show);
    this.page.dirty = true;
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
    if (seen.size > 0) this.page.dirty = true;
  }
}
