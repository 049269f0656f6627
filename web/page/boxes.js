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
    // OK, Enter on it and Escape close the box; the game hears of it at
    // once, so that the next key plays.
    $('boxOk').addEventListener('click', () => this.closeBox());
    this.box.addEventListener('cancel', (event) => {
      event.preventDefault();
      this.closeBox();
    });
    $('newGame').addEventListener('click', () => this.startNewGame());
  }

  // A box, a dialog of the page's own (settings, a question) or the end
  // panel has the keyboard.
  haveKeyboard() { return this.box.open || $('settings').open || $('confirm').open || !this.ended.hidden; }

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
    else this.page.canvas.focus({ preventScroll: true });
    this.page.afterGame();
  }

  startNewGame() {
    this.module._hw_new_game();
    this.ended.hidden = true;
    this.page.canvas.focus({ preventScroll: true });
    this.page.afterGame();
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
    const over = this.module._hw_replay_over();
    if (title) {
      this.showBox(this.module.UTF8ToString(title), this.module.UTF8ToString(this.module._hw_box_text()));
    } else if ((this.module._hw_ended() || over) && this.ended.hidden) {
      this.page.menus.close();
      $('endedText').textContent = over ? 'The replay is over'
        : this.module._hw_replaying() ? 'The game has ended' : this.page.records.endText();
      this.ended.classList.toggle('over-frame', over === 1);
      this.ended.hidden = false;
      $('newGame').focus();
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
