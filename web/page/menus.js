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
      // A mouse moving along the bar opens the menu under it; a finger
      // enters the title it taps, whose click then opens that menu.
      menu.title.addEventListener('pointerenter', (event) => {
        if (event.pointerType !== 'mouse') return;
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
