// Personal records, in the browser's localStorage under PREFIX + NAME.
// The module decides what is a record and asks for each change, in
// order; the first that fails stops the rest, so that the old run goes
// only once the new one and its index are stored. Loading and saving hold
// the records' Web Lock and read the storage afresh under it, so that two
// tabs merge their records instead of writing over each other's.
const RECORDS_PREFIX = 'hopwick.records/';
const RECORDS_LOCK = 'hopwick.records';

class PageRecords {
  constructor(page) {
    this.page = page;
    this.module = page.module;
    this.dialog = $('records');
    this.saving = false;
  }

  listen() {
    $('recordsClose').addEventListener('click', () => this.close());
    this.dialog.addEventListener('cancel', (event) => {
      event.preventDefault();
      this.close();
    });
  }

  // Runs `work` holding the records' lock; at once where the browser has
  // no Web Locks.
  locked(work) {
    if (!navigator.locks) return Promise.resolve().then(work);
    return navigator.locks.request(RECORDS_LOCK, work);
  }

  // Hands the module what the browser has stored now.
  putStored() {
    this.module._hw_store_clear();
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
  }

  // After the first frame: loading plays every record's run to check it.
  load() {
    requestAnimationFrame(() => setTimeout(() => {
      this.locked(() => {
        this.putStored();
        this.module._hw_records_load();
        this.applyChanges();
      }).catch((error) => console.warn(`Hopwick: the records could not be loaded: ${error.message}`))
        .finally(() => this.afterRecords());
    }));
  }

  // After the game ran: a new record is saved under the lock.
  store() {
    if (this.saving || !this.module._hw_records_pending()) return;
    this.saving = true;
    this.locked(() => {
      this.putStored();
      this.module._hw_records_save();
      if (!this.applyChanges()) this.module._hw_records_unsaved();
    }).catch((error) => console.warn(`Hopwick: the new record could not be stored: ${error.message}`))
      .finally(() => {
        this.saving = false;
        this.afterRecords();
      });
  }

  afterRecords() {
    this.warn();
    this.page.showTimer();
    this.page.dirty = true;
  }

  // What the module asks to store, in order, up to the first that fails;
  // false when one failed.
  applyChanges() {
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
    return !failed;
  }

  warn() {
    const warnings = this.module.UTF8ToString(this.module._hw_records_warnings());
    for (const warning of warnings.split('\n').filter(Boolean)) console.warn(`Hopwick: ${warning}`);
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
    if (script !== null) this.page.replays.play(script);
  }

  saveAs(index, name) {
    const script = this.script(index);
    if (script !== null) download(script, `hopwick-${name.toLowerCase().replace(/[^a-z]+/g, '-')}.sim`);
  }
}
