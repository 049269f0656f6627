// The game's sound through Web Audio: the module renders the samples
// (in idle time after the first frame, or when a step first cues one) and
// says what each step cued; the browser mixes the buffers.
// Browsers allow a context only after an input, so it is made at the
// first key, touch or click, in time for that input's own sound. While
// the game is held the context is suspended, so the music and the effects
// resume where they were; the jingle that ends the game plays through its
// box, and after it there is silence until a new game.
const SOUND_RATE = 48000;
const SOUND_NOTE_MS = 1500;

class BrowserSound {
  constructor(module) {
    this.module = module;
    this.count = module.api.sound.count;
    this.context = null;
    this.buffers = [];  // by sound, each once made
    this.playing = new Set();  // the effects' sources
    this.music = null;
    this.tune = -1;
    this.held = false;
    this.levels = { muted: false, effects: 0.8, music: 0.6 };
    this.noteTimer = 0;
  }

  // One sound an idle moment, so that no frame waits long for them.
  prepare() {
    const idle = window.requestIdleCallback || ((run) => setTimeout(run, 100));
    let index = 0;
    const next = () => {
      if (index === this.count) return;
      this.sound(index++);
      idle(next);
    };
    idle(next);
  }

  // A sound's buffer, made now if no idle moment has made it yet: the
  // first key waits for its own sound only, not for all of them.
  sound(index) {
    if (!this.buffers[index]) this.buffers[index] = this.buffer(index);
    return this.buffers[index];
  }

  // All the sounds' buffers, the ones left made now.
  samples() {
    for (let index = 0; index < this.count; ++index) this.sound(index);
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
    const silence = module._hw_sound_silence() === 1;
    // Before the first input nothing can sound: what was cued is let go.
    if (!this.context) return;
    // A new game, or the game's end and its jingle alone.
    if (silence) this.silence();
    const held = module._hw_sound_held() === 1;
    if (held !== this.held) {
      this.held = held;
      if (held) this.context.suspend();
      else this.context.resume();
    }
    this.playTune(module._hw_sound_tune());
    for (let cue = 0; cues >>> cue !== 0; ++cue) {
      if (cues & (1 << cue)) this.start(this.sound(cue), this.effectsGain, this.playing);
    }
  }

  // Another tune starts from its beginning; -1 stops the music.
  // A tune not made yet starts once it is, in the next idle moment: making
  // one takes tens of milliseconds, which the key that woke the sound, and
  // the frame that shows it, do not wait for.
  playTune(tune) {
    if (tune === this.tune) return;
    this.tune = tune;
    if (this.music) this.music.stop();
    this.music = null;
    if (tune < 0) return;
    if (this.buffers[tune]) {
      this.music = this.start(this.buffers[tune], this.musicGain, null);
      return;
    }
    const idle = window.requestIdleCallback || ((run) => setTimeout(run, 50));
    idle(() => {
      if (this.tune === tune && !this.music) this.music = this.start(this.sound(tune), this.musicGain, null);
    }, { timeout: 200 });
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
  showNote(word) {
    const note = $('soundNote');
    note.textContent = word;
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
