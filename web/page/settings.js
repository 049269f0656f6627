// Game > Settings...: a dialog over the game, which it holds while open.
// Each change applies at once and is kept in the page's storage; a page
// that cannot keep it (a blocked or full storage) says so here, once.

// Where the page keeps the player's settings: the settings file's text.
const SETTINGS_STORAGE = 'hopwick.settings';
const ACTIONS = ['Run left', 'Run right', 'Jump', 'Fire', 'Pause'];
const PAD_BUTTONS = ['South', 'East', 'West', 'North', 'Start'];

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
      this.change(field.name, value);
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

  // One setting changed; a refusal is said in the controller's words.
  change(name, value) {
    this.page.passText(`${name}\n${value}`);
    const refusal = this.module._hw_change_setting();
    $('keyRefusal').textContent = refusal ? this.module.UTF8ToString(refusal) : '';
    this.changed();
  }

  toggleSound() {
    this.page.sound.showNote(this.module.UTF8ToString(this.module._hw_toggle_sound()));
    this.changed();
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
    // The list opens at its top, where a touch screen has its own settings.
    this.form.querySelector('button').focus({ preventScroll: true });
    this.form.scrollTop = 0;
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
