// Replay files: a replay opened from a file, dropped on the page or named
// by the page's address, the session saved as one, and the menu bar as a
// replay plays.

// Offers a text as a file to save.
function download(text, name) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

class ReplayFiles {
  constructor(page) {
    this.page = page;
    this.module = page.module;
  }

  listen() {
    // A replay comes from a file picked, a file dropped on the page, or
    // the address in ?replay=.
    $('replayFile').addEventListener('change', (event) => {
      const file = event.target.files[0];
      event.target.value = '';
      if (file) this.open(file);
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
      this.open(file);
    });
  }

  // The scripts the page's address names: ?ghost= to race, ?replay= to watch.
  fetchAsked() {
    const query = new URLSearchParams(location.search);
    if (query.get('ghost')) this.fetchGhost(query.get('ghost'));
    if (query.get('replay')) this.fetchReplay(query.get('replay'));
  }

  fetchReplay(address) {
    this.fetchScript(address, (text) => this.play(text));
  }

  // ?ghost=: the script's ghost is raced from a fresh game.
  fetchGhost(address) {
    this.fetchScript(address, (text) => {
      this.page.passText(text);
      this.module._hw_race_ghost();
      this.page.afterGame();
    });
  }

  fetchScript(address, use) {
    fetch(address)
      .then((response) => (response.ok ? response.text() : Promise.reject(new Error(`${response.status} ${response.statusText}`))))
      .then(use, (error) => {
        this.page.passText(`${address} could not be fetched: ${error.message}`);
        this.module._hw_replay_failed();
        this.page.afterGame();
      });
  }

  // A file is read only if a replay may be that large.
  open(file) {
    if (this.module._hw_accepts_replay_of(file.size)) file.text().then((text) => this.play(text));
    else this.page.afterGame();
  }

  // A script that cannot be read, or is too large to be a session, leaves
  // the game as it was, with a box saying why.
  play(text) {
    const bytes = new TextEncoder().encode(text);
    if (this.module._hw_accepts_replay_of(bytes.length)) {
      this.page.passBytes(bytes);
      if (this.module._hw_play_replay()) {
        this.page.boxes.clear();
        this.page.canvas.focus({ preventScroll: true });
      }
    }
    this.page.afterGame();
  }

  // The session so far, downloaded as a script the simulator and any
  // front end replay.
  save() {
    const text = this.module.UTF8ToString(this.module._hw_recording());
    const stamp = new Date().toISOString().replace(/\..*$/, '').replace(/[-:]/g, '').replace('T', '-');
    download(text, `hopwick-${stamp}.sim`);
  }
}
