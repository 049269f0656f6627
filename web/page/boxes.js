// The boxes over the game: the session's message boxes, the question
// before a new game and the panel at the end of a game or a replay.
class PageBoxes {
  constructor(page) {
    this.page = page;
    this.module = page.module;
    this.box = $('box');
    this.ended = $('ended');
    this.serial = undefined;  // the session's box last seen
  }

  listen() {
    $('confirmYes').addEventListener('click', () => this.closeConfirm(true));
    $('confirmNo').addEventListener('click', () => this.closeConfirm(false));
    $('confirm').addEventListener('cancel', (event) => {
      event.preventDefault();
      this.closeConfirm(false);
    });
    // OK and Enter on it close the box; the game hears of it at once, so
    // that the next key plays. Escape is the controller's (PageInput).
    $('boxOk').addEventListener('click', () => this.closeBox());
    this.box.addEventListener('cancel', (event) => event.preventDefault());
    $('newGame').addEventListener('click', () => this.startNewGame());
  }

  // A box, a dialog of the page's own (settings, a question) or the end
  // panel has the keyboard.
  haveKeyboard() { return this.box.open || this.ownDialogOpen() || !this.ended.hidden; }

  // The page's own dialogs, which Escape closes as a browser's dialog does.
  ownDialogOpen() { return $('settings').open || $('confirm').open || $('records').open; }

  // Game > New Game: level 1-1 with three lives at once, or the question
  // first while a game is under way (the module holds the game meanwhile).
  newGame() {
    if (this.module._hw_new_game() === this.module.api.newGame.askFirst) {
      $('confirm').showModal();
      $('confirmNo').focus();
      return;
    }
    this.page.canvas.focus({ preventScroll: true });
    this.page.afterGame();
  }

  closeConfirm(yes) {
    $('confirm').close();
    this.module._hw_answer_new_game(yes ? 1 : 0);
    this.page.canvas.focus({ preventScroll: true });
    this.page.afterGame();
  }

  startNewGame() {
    this.newGame();
  }

  // After the game ran: the session's box, or the end of the game or of
  // the replay. True while the box shown stays open.
  update() {
    const title = this.module._hw_box_title();
    // The session closed the box on show (a replay's time, a stopped
    // replay) or has the next one.
    const serial = this.module._hw_box_serial();
    if (this.box.open && serial !== this.serial) this.closeDialog();
    this.serial = serial;
    if (this.box.open) return true;
    const summary = this.module.UTF8ToString(this.module._hw_end_summary());
    if (title) {
      this.showBox(this.module.UTF8ToString(title), this.module.UTF8ToString(this.module._hw_box_text()));
    } else if (summary && this.ended.hidden) {
      this.page.menus.close();
      $('endedText').textContent = summary;
      // A replay that is over leaves its last frame in view above the panel.
      this.ended.classList.toggle('over-frame', this.module._hw_replay_over() === 1);
      this.ended.hidden = false;
      this.page.sayState();
      $('newGame').focus();
    } else if (!summary && !this.ended.hidden) {
      this.ended.hidden = true;
      this.page.sayState();
      this.page.canvas.focus({ preventScroll: true });
    }
    return false;
  }

  // A replay that starts has the view to itself.
  clear() {
    if (this.box.open) this.closeDialog();
    this.ended.hidden = true;
  }

  closeBox() {
    if (!this.box.open) return;
    this.closeDialog();
    this.module._hw_close_box();
    this.page.canvas.focus({ preventScroll: true });
    this.page.afterGame();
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
}
