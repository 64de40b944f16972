// The kit's page: runs one of the two programs (?program=ansiview, the
// default, or ?program=joinform), shows its PC in the canvas, hands the
// canvas's keys and pointer to it, and offers window.vanto:
//
//   vanto.status          null while the program runs, its exit status after
//   vanto.waiting()       whether the program stands waiting for input
//   vanto.shot()          a PNG data URL of the display as it is now
//   vanto.addFiles(list)  File objects or {name, bytes} into ansiview's
//                         folder, or an art pack among them opened as the
//                         PC's place; resolves once they are there (files
//                         given while the program loads, once it is ready)
//   vanto.readFile(name)  a Uint8Array of a file in the PC's folder, or null
//   vanto.restart()       starts the program again once it has ended
//   vanto.stored()        resolves once joinform's folder is in the storage
//   vanto.waitingSince()  since when (performance.now) the program stands
//                         waiting for input, or null
//   vanto.pictures        how many pictures the page has shown
//   vanto.scale           device pixels a VGA dot is drawn
//
//   vanto.subject         what the PC shows, as the window's title names it
//
// Optional: ?cps=N paces art at N characters a second (0: unpaced),
// ?mouse=present|none|dead|refusing gives the PC another mouse driver,
// ?pack=URL (a file of this site) opens that art pack in ansiview, and
// ?file=NAME (with &mode=80x25|80x50|640x480|320x200) starts ansiview
// viewing that file of its place, the menu coming back after it.
'use strict';

(function () {
  const files = window.vantoFiles;
  const params = new URLSearchParams(location.search);
  const program = files.program;
  const known = files.programs.includes(program);
  // ansiview starts among the sample art; joinform's folder is kept in the
  // browser's storage.
  const folder = program === 'joinform' ? '/apply' : '/art';
  const takesFiles = program === 'ansiview';

  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const context = canvas.getContext('2d');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const consoleBox = document.getElementById('console');
  const loading = document.getElementById('loading');
  const progress = document.getElementById('progress');
  const noticeBox = document.getElementById('notice');
  const keyBar = document.getElementById('key-bar');
  const typeIn = document.getElementById('type-in');
  const shownLine = document.getElementById('shown');

  // A line on the page for each thing that went wrong or that a person
  // should know: what, why, and what still works.
  // Each can be dismissed; one said again while it is shown moves to the
  // end, as the newest.
  function notice(text) {
    for (const line of Array.from(noticeBox.children)) if (line.textContent === text) line.remove();
    const line = document.createElement('span');
    line.textContent = text;
    const dismiss = document.createElement('button');
    dismiss.type = 'button';
    dismiss.className = 'dismiss';
    dismiss.setAttribute('aria-label', 'Dismiss');
    dismiss.title = 'Dismiss';
    dismiss.addEventListener('click', () => {
      line.remove();
      noticeBox.hidden = noticeBox.children.length === 0;
      layout();
    });
    line.appendChild(dismiss);
    noticeBox.appendChild(line);
    noticeBox.hidden = false;
    layout();
  }

  if (known) {
    document.title = program + ' \u00b7 VaNtO release kit';
    document.getElementById('to-' + program).setAttribute('aria-current', 'page');
  }
  for (const element of document.querySelectorAll('[data-program]'))
    element.hidden = element.dataset.program !== program;

  // --- The picture ---------------------------------------------------------

  // The frame as the PC made it, for shots, is the canvas itself while each
  // of its dots is drawn whole; when "Fill" scales it smoothly, the canvas
  // shows it drawn larger by a whole number of dots and the frame is kept
  // apart.
  const apart = document.createElement('canvas');
  const apartContext = apart.getContext('2d');
  let canvasScale = 1;
  let pictures = 0;
  let framePending = false;  // a picture shown since the last display frame
  let stale = false;         // the PC has a newer one than the page shows
  const frame = () => (canvasScale === 1 ? canvas : apart);

  // The canvas at `scale` dots a frame dot, the frame kept where it now is.
  function rescale(scale) {
    if (scale === canvasScale) return;
    const width = frame().width, height = frame().height;
    if (scale !== 1 && canvasScale === 1) {
      apart.width = width;
      apart.height = height;
      apartContext.drawImage(canvas, 0, 0);
    }
    canvasScale = scale;
    canvas.width = width * scale;
    canvas.height = height * scale;
    context.imageSmoothingEnabled = false;
    context.drawImage(apart, 0, 0, canvas.width, canvas.height);
  }

  function frameShown() {
    framePending = false;
    if (stale && Module._vanto_present) {
      stale = false;
      Module._vanto_present();
    }
  }

  function present(rgba, width, height) {
    const target = frame();
    const resized = target.width !== width || target.height !== height;
    if (resized) {
      target.width = width;
      target.height = height;
    }
    target.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    if (canvasScale !== 1) {
      if (resized) {
        canvas.width = width * canvasScale;
        canvas.height = height * canvasScale;
      }
      context.imageSmoothingEnabled = false;
      context.drawImage(apart, 0, 0, canvas.width, canvas.height);
    }
    if (resized) layout();
    ++pictures;
    framePending = true;
    requestAnimationFrame(frameShown);
  }

  // --- Scale and fit ------------------------------------------------------

  // The picture is the 4:3 box of 640x480 VGA dots. By default each dot is
  // a whole number of device pixels, the largest that fits ("fill" takes
  // the whole room instead, drawn sharp-edged); a window too small for one
  // pixel a dot shrinks it smoothly.
  //
  // On a touch screen (a phone) whose largest whole multiple would leave
  // more than a quarter of the room unused, the picture fills it by
  // default, until the person chooses otherwise.
  const fill = document.getElementById('fill');
  const touchScreen = window.matchMedia('(pointer: coarse)');
  const sideBySide = window.matchMedia('(pointer: coarse) and (orientation: landscape) and (max-height: 600px)');
  sideBySide.addEventListener('change', () => layout());
  fill.addEventListener('change', () => {
    localStorage.setItem('vanto-fill', fill.checked ? '1' : '0');
    layout();
  });
  const ring = 4;  // room for the focus ring around the canvas
  let devicePixelsADot = 1;

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const full = document.fullscreenElement === stage;
    let width = document.documentElement.clientWidth - 2 * ring;
    let height = window.innerHeight - 2 * ring;
    if (full) {
      // The whole screen.
    } else if (sideBySide.matches) {
      // A phone turned sideways: the controls and keys in a column beside
      // the picture (page.css), which has the whole height.
      width -= document.querySelector('header').offsetWidth;
    } else {
      height -= document.querySelector('header').offsetHeight + (noticeBox.hidden ? 0 : noticeBox.offsetHeight) +
        (keyBar.hidden ? 0 : keyBar.offsetHeight) + shownLine.offsetHeight;
    }
    width = Math.max(width, 64);
    height = Math.max(height, 48);
    const fit = Math.min(width / 640, height / 480);  // CSS pixels a dot
    const whole = Math.floor(fit * ratio) / ratio;
    const chosen = localStorage.getItem('vanto-fill');
    fill.checked = chosen !== null ? chosen === '1' : touchScreen.matches && whole < 0.75 * fit;
    const scale = !fill.checked && whole > 0 ? whole : fit;
    const devicePixels = scale * ratio;
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
    // Centred, on whole pixels (the browser may round a fraction either way).
    canvas.style.marginLeft = Math.floor((width - 640 * scale) / 2) + ring + 'px';
    // The stage starts on a whole pixel, whatever the text above it makes
    // of its height, so the canvas in it does.
    stage.style.marginTop = '0px';
    const top = stage.getBoundingClientRect().top + window.scrollY;
    stage.style.marginTop = Math.ceil(top - 0.001) - top + 'px';
    const sharp = Number.isInteger(Math.round(devicePixels * 1000) / 1000) || devicePixels < 1;
    canvas.style.imageRendering = sharp && devicePixels >= 1 ? 'pixelated' : 'auto';
    // A smooth scale starts from the picture drawn larger by whole dots.
    rescale(sharp ? 1 : Math.max(1, Math.ceil(640 * devicePixels / frame().width)));
    devicePixelsADot = scale * ratio;
  }
  window.addEventListener('resize', layout);
  // A scroll bar that comes or goes changes the room too, with no resize;
  // laid out again at the next frame, not inside the observer's own round.
  new ResizeObserver(() => requestAnimationFrame(layout)).observe(document.documentElement);
  document.addEventListener('fullscreenchange', layout);

  // --- Keys ----------------------------------------------------------------

  // Key positions by KeyboardEvent.code, numbered as USB usages: the
  // numbering of the PC's key map (platform/hosts/pure/key_map.h).
  const keyPositions = {
    Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, Insert: 73, Home: 74, PageUp: 75, Delete: 76, End: 77,
    PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81, ArrowUp: 82, NumpadEnter: 88,
    Numpad1: 89, Numpad2: 90, Numpad3: 91, Numpad4: 92, Numpad5: 93, Numpad6: 94, Numpad7: 95,
    Numpad8: 96, Numpad9: 97, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100,
  };
  for (let i = 0; i < 26; ++i) keyPositions['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (let i = 1; i <= 9; ++i) keyPositions['Digit' + i] = 29 + i;
  keyPositions.Digit0 = 39;

  let running = false;

  function wake() {
    if (Module.vantoWake) Module.vantoWake();
  }

  // A key to the PC: its code's position, modifier bits (key_modifier) and
  // the one character it types (0 for none).
  function sendKey(code, modifiers, text) {
    if (!running) return;
    const position = keyPositions[code] || 0;
    if (!position && !text) return;
    Module._vanto_key(position, modifiers, text);
    wake();
  }

  // The character a key of the key bar types, as it would unshifted.
  function characterOf(code) {
    if (code === 'Space') return 32;
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3) + 32;
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    return 0;
  }

  // Characters typed without keys (the page's text entry): each as the key
  // that types it where there is one.
  function sendText(text) {
    for (const character of Array.from(text)) {
      const code = Object.keys(keyPositions).find((name) => characterOf(name) === character.toLowerCase().codePointAt(0));
      sendKey(code || '', 0, character.codePointAt(0));
    }
  }

  // The one character a key types, or 0.
  function textOf(event) {
    const characters = Array.from(event.key);
    return characters.length === 1 ? characters[0].codePointAt(0) : 0;
  }

  function modifiers(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) | (event.getModifierState('NumLock') ? 16 : 0) |
      (event.getModifierState('AltGraph') ? 32 : 0);
  }

  // The browser's keys pass: Tab and Shift+Tab move the focus (the PC gets
  // no Tab from the page), the programs use no function key, and a key
  // with Ctrl, Alt or Meta is the browser's, except Alt+Enter and what
  // AltGr types.
  function forBrowser(event) {
    if (event.code === 'Tab' || /^F([1-9]|1[0-9]|2[0-4])$/.test(event.code)) return true;
    if (event.getModifierState('AltGraph')) return false;
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey && !event.ctrlKey && !event.metaKey)
      return false;
    return event.ctrlKey || event.altKey || event.metaKey;
  }

  // The stage (the canvas and what ends a run) fills the screen.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else stage.requestFullscreen().catch(() => {});
    canvas.focus();
  }

  canvas.addEventListener('keydown', (event) => {
    if (forBrowser(event) || !running) return;  // once ended, the keys are the page's
    event.preventDefault();
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      if (!event.repeat) toggleFullscreen();
      return;
    }
    sendKey(event.code, modifiers(event), textOf(event));
  });

  // --- Pointer: mouse, touch and pen ---------------------------------------

  // The pointer in dots of the 640x480 picture, whatever the mode shown.
  function pointerAt(event) {
    const box = canvas.getBoundingClientRect();
    if (box.width <= 0 || box.height <= 0) return;
    const x = Math.floor((event.clientX - box.left) * 640 / box.width);
    const y = Math.floor((event.clientY - box.top) * 480 / box.height);
    Module._vanto_pointer(Math.min(639, Math.max(0, x)), Math.min(479, Math.max(0, y)));
  }

  // DOM buttons 0 left, 1 middle, 2 right; the PC's 0 left, 1 right, 2 middle.
  const pcButton = [0, 2, 1];
  const held = new Map();  // pointer id: the DOM button it holds down
  let touched = false;

  canvas.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (event.pointerType !== 'mouse') showKeyBar();
    // While the text entry has the on-screen keyboard up, a tap on a field
    // leaves it there.
    if (document.activeElement !== typeIn) canvas.focus({preventScroll: true});
    if (!running || event.button < 0 || event.button > 2 || held.has(event.pointerId)) return;
    if (!event.isPrimary && event.pointerType !== 'mouse') return;  // a second finger
    canvas.setPointerCapture(event.pointerId);
    held.set(event.pointerId, event.button);
    pointerAt(event);
    Module._vanto_button(pcButton[event.button], 1);
    wake();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (!running || !event.isPrimary) return;
    pointerAt(event);
    wake();
  });
  // A touch ends with pointerup, or pointercancel when the browser takes
  // it over; the button goes up either way.
  function release(event) {
    if (!held.has(event.pointerId)) return;
    const button = held.get(event.pointerId);
    held.delete(event.pointerId);
    if (!running) return;
    pointerAt(event);
    Module._vanto_button(pcButton[button], 0);
    wake();
  }
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // A touch screen gets the PC's keys under the picture.
  function showKeyBar() {
    if (touched || !known) return;
    touched = true;
    if (!window.VantoKeyBar) return;  // said at the start
    VantoKeyBar.show(program, {press: (code) => sendKey(code, 0, characterOf(code)), type: sendText});
    layout();
  }

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // --- Files ---------------------------------------------------------------

  function safeName(name) {
    return String(name).split(/[\\/]/).pop();
  }

  function exists(path) {
    try {
      Module.FS.stat(path);
      return true;
    } catch (error) {
      return false;
    }
  }

  // Files given before the program is ready wait here.
  let ready = null;
  const isReady = new Promise((resolve) => { ready = resolve; });

  // A pack is opened by the program (vanto_open_place) from this folder,
  // and the file removed once read: it is never listed as art.
  const packFolder = '/packs';
  let packOpen = false;  // the PC's place is a pack, not the folder
  let packName = '';     // its file's name
  let packLink = null;   // its ?pack= value, when it came from this site
  const addedNames = new Set();  // art files given by the person, which no link reaches

  function placeName() {
    return packOpen ? packName : 'the sample art';
  }

  // The place shown above the picture, with the way back from a pack.
  const placeLine = document.getElementById('place-name');
  const backButton = document.getElementById('back-to-sample');
  function showPlace() {
    placeLine.textContent = packOpen ? `Open: ${packName}` : 'The sample art';
    backButton.hidden = !packOpen;
    layout();
  }

  // The program started again in `path` ('' for its folder): 'opened',
  // 'no pack' (the file is no archive), or 'refused' (the page said why).
  function openPlace(path) {
    Module.vantoPage.placeToOpen = path;
    const outcome = ['no pack', 'opened', 'refused'][Module._vanto_open_place()];
    if (outcome !== 'opened') return outcome;
    packOpen = path !== '';
    packName = packOpen ? safeName(path) : '';
    packLink = null;
    showPlace();
    if (restartRun) startAgain();
    else wake();
    return outcome;
  }

  // The pack reader (packs.js, packs.wasm), a module of its own, loaded at
  // the first file that may be a pack: a page given none fetches none of it.
  let packReader = null;  // a promise of the module
  let packReaderModule = null;
  function loadPackReader() {
    if (!packReader) {
      packReader = new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = 'packs.js';
        script.onload = () => VantoPacks({print: (line) => console.log(line), printErr: (line) => console.warn(line)})
          .then(resolve, reject);
        script.onerror = () => reject(new Error('packs.js could not be loaded'));
        document.head.appendChild(script);
      }).then((module) => { packReaderModule = module; }, (error) => {
        packReader = null;  // tried again at the next pack
        throw error;
      });
    }
    return packReader;
  }

  // The pack reader's answer (an ArtPackTransfer) for the file at `path` of
  // the program's file system; null while the reader is not loaded.
  function readPack(path) {
    if (!packReaderModule) return null;
    const reader = packReaderModule;
    reader.FS.writeFile('/pack', Module.FS.readFile(path));
    try {
      const length = reader._vanto_read_pack();
      return reader.HEAPU8.slice(reader._vanto_answer(), reader._vanto_answer() + length);
    } finally {
      reader.FS.unlink('/pack');
    }
  }

  // Whether a file may be a pack, by its name's extension or its first
  // bytes, before the pack reader is loaded to say; whatever is not is an
  // art file.
  const packExtensions = /\.(zip|arj|lzh|lha|rar|7z|cab|tar|tgz|tbz|tbz2|txz|tlz|taz|gz|bz2|xz|lzma|z|zst|tzst)$/i;
  function mayBePack(name, bytes) {
    if (packExtensions.test(name)) return true;
    const starts = (magic, at = 0) => magic.every((byte, i) => bytes[at + i] === byte);
    const text = (word) => [...word].map((c) => c.charCodeAt(0));
    return starts(text('PK')) || starts([0x60, 0xEA]) || starts(text('-l'), 2) || starts(text('7z\xBC\xAF\x27\x1C')) ||
      starts(text('Rar!\x1A\x07')) || starts(text('MSCF')) || starts([0x1F, 0x8B]) || starts(text('BZh')) ||
      starts(text('\xFD7zXZ')) || starts([0x5D, 0x00, 0x00]) || starts([0x1F, 0x9D]) || starts([0x28, 0xB5, 0x2F, 0xFD]) ||
      starts(text('ustar'), 257);
  }

  // Whether the pack reader is there for `name`, loading it when the file
  // may be a pack; false (and said) when it could not be loaded.
  async function packReaderFor(name, bytes) {
    if (!mayBePack(name, bytes)) return true;
    try {
      await loadPackReader();
      return true;
    } catch (error) {
      notice(`${name} may be an art pack, but the page's pack reader could not be loaded (${error.message}): ` +
        'it is not opened.');
      return false;
    }
  }

  // `bytes` as a pack: true when it is one (opened, or refused with a
  // notice); false for a plain file.
  function givePack(name, bytes) {
    if (!mayBePack(name, bytes)) return false;
    try { Module.FS.mkdir(packFolder); } catch (error) { /* there already */ }
    const path = packFolder + '/' + name;
    Module.FS.writeFile(path, bytes);
    try {
      return openPlace(path) !== 'no pack';
    } finally {
      Module.FS.unlink(path);
    }
  }

  const maxNameBytes = 255;  // what the PC's file services take of a name

  async function addFiles(list) {
    const given = Array.from(list);
    if (!given.length) return;
    if (!takesFiles) {
      notice(`${program} takes no files: only ansiview opens art files (?program=ansiview).`);
      return;
    }
    const read = [];
    for (const file of given) {
      const name = safeName(file.name);
      if (!name || name === '.' || name === '..') continue;
      const length = new TextEncoder().encode(name).length;
      if (length > maxNameBytes) {
        notice(`${Array.from(name).slice(0, 40).join('')}… is not added: its name is ${length} bytes in UTF-8, ` +
          `longer than the PC's file names can be (${maxNameBytes}).`);
        continue;
      }
      read.push({name, bytes: file instanceof Blob ? new Uint8Array(await file.arrayBuffer()) : new Uint8Array(file.bytes)});
    }
    await isReady;
    const replaced = [];
    const plain = [];
    for (const file of read) {
      if (!await packReaderFor(file.name, file.bytes)) continue;
      if (!givePack(file.name, file.bytes)) plain.push(file);
    }
    // Art files go beside the sample art, which the menu lists again.
    if (plain.length && packOpen) {
      openPlace('');
      notice(`${plain.map(({name}) => name).join(', ')} went into the art folder: the menu lists it again.`);
    }
    for (const {name, bytes} of plain) {
      addedNames.add(name);
      const path = folder + '/' + name;
      if (exists(path)) replaced.push(name);
      try {
        Module.FS.writeFile(path, bytes);
      } catch (error) {
        notice(`${name} could not be added (${error.message || error.code || error}); the other files are there.`);
      }
    }
    if (replaced.length)
      notice(`${replaced.join(', ')} replaced the file${replaced.length > 1 ? 's' : ''} of the same name in the folder.`);
  }

  function readFile(name) {
    try {
      return Module.FS.readFile(folder + '/' + safeName(name));
    } catch (error) {
      return null;
    }
  }

  const picker = document.getElementById('art-files');
  document.getElementById('open-art').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => {
    const chosen = Array.from(picker.files);
    picker.value = '';
    addFiles(chosen).then(() => canvas.focus());
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) addFiles(event.dataTransfer.files);
  });

  // A download of bytes under a name, as a link the page clicks.
  function hand(bytes, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type}));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // The stored newest of joinform's NAME, or the tab's own where storing
  // failed or its lock was never granted (said so).
  let storedFolder = null;
  async function handApplication(name, none) {
    let bytes = null;
    try {
      bytes = storedFolder ? await storedFolder.newest(name) : readFile(name);
    } catch (error) {
      bytes = error.own !== undefined ? error.own : readFile(name);
      if (bytes) notice(`${name} could not be read from the browser's storage (${error.message}): ` +
        'the download is what this tab\'s joinform wrote.');
    }
    if (!bytes) {
      notice(none);
      return;
    }
    hand(bytes, name, 'application/octet-stream');
  }
  document.getElementById('download').addEventListener('click', () => handApplication('APPLY.TXT',
    'There is no APPLY.TXT yet: choose APPLY in joinform\'s menu and fill in the forms first.'));
  document.getElementById('download-previous').addEventListener('click', () => handApplication('APPLY.BAK',
    'There is no previous application (APPLY.BAK): a new application keeps the one before it there.'));

  // What the PC shows names the tab, as it names the desktop's window.
  let subject = '';
  function showSubject(shown) {
    subject = shown;
    document.title = (known ? program : 'VaNtO release kit') + (shown ? ' \u2014 ' + shown : '') +
      (known ? ' \u00b7 VaNtO release kit' : '');
  }
  // The file being read, not the place listed: the subject's name before
  // its record's credit.
  function fileShown() {
    const name = subject.split(' \u2014 ')[0];
    return name !== '' && name !== packName && name !== folder.slice(1) ? name : '';
  }

  // "Link to this": the address of this page on the file shown (or the
  // place listed), copied; what came from this computer no link reaches.
  function linkToThis() {
    const file = fileShown();
    if (packOpen && packLink === null) {
      notice(`${packName} came from this computer: no link opens it; share the pack itself.`);
      return;
    }
    if (!packOpen && file && addedNames.has(file)) {
      notice(`${file} came from this computer: no link opens it; share the file itself.`);
      return;
    }
    const url = new URL(location.pathname, location.href);
    if (params.has('program')) url.searchParams.set('program', program);
    if (packOpen) url.searchParams.set('pack', packLink);
    if (file) url.searchParams.set('file', file);
    // The mode it is shown in, when it is not the default one.
    const mode = file && Module._vanto_screen_mode ? Object.keys(screenModes)[Module._vanto_screen_mode() - 1] : '';
    if (mode && mode !== '80x25') url.searchParams.set('mode', mode);
    const link = url.href;
    const what = file || placeName();
    const said = (copied) => notice(copied ? `The link to ${what} is copied: ${link}` : `The link to ${what}: ${link}`);
    if (navigator.clipboard && navigator.clipboard.writeText)
      navigator.clipboard.writeText(link).then(() => said(true), () => said(false));
    else said(false);
    return link;
  }
  document.getElementById('link').addEventListener('click', linkToThis);

  backButton.addEventListener('click', () => {
    openPlace('');
    // A reload stays among the sample art.
    const address = new URL(location.href);
    for (const name of ['pack', 'file', 'mode']) address.searchParams.delete(name);
    history.replaceState(null, '', address.href);
    canvas.focus();
  });

  // "Send by e-mail": a mailto: link to the address the site names, its
  // body the newest APPLY.TXT, made afresh whenever the link is about to be
  // followed (pointer down, focus, click), so that it is never an old one.
  const applyTo = document.querySelector('meta[name="vanto-apply-to"]');
  const sendByMail = document.getElementById('send-by-mail');
  if (applyTo && applyTo.content && program === 'joinform') {
    const address = applyTo.content.split('@').map(encodeURIComponent).join('@');
    let body = '';
    const mailto = () => `mailto:${address}?subject=${encodeURIComponent('Application to join (APPLY.TXT)')}` +
      `&body=${encodeURIComponent(body)}`;
    const refresh = async () => {
      let bytes = null;
      try {
        bytes = storedFolder ? await storedFolder.newest('APPLY.TXT') : readFile('APPLY.TXT');
      } catch (error) {
        bytes = readFile('APPLY.TXT');
      }
      body = bytes ? new TextDecoder('latin1').decode(bytes) : '';
      sendByMail.href = mailto();
    };
    sendByMail.href = mailto();
    sendByMail.hidden = false;
    sendByMail.addEventListener('pointerdown', refresh);
    sendByMail.addEventListener('focus', refresh);
    sendByMail.addEventListener('click', (event) => {
      // The stored folder answers later than a click follows its link: the
      // link is followed once the body is the newest.
      event.preventDefault();
      refresh().then(() => {
        if (!body) {
          notice('There is no APPLY.TXT yet: choose APPLY in joinform\'s menu and fill in the forms first.');
          return;
        }
        location.href = sendByMail.href;
      });
    });
  }

  let saved = 0;
  document.getElementById('save-picture').addEventListener('click', async () => {
    if (!Module._vanto_present) return;
    const bytes = new Uint8Array(await (await fetch(vanto.shot())).arrayBuffer());
    hand(bytes, `${program}-${String(++saved).padStart(3, '0')}.png`, 'image/png');
  });

  // --- A run's end ---------------------------------------------------------

  let restartRun = null;
  function startAgain() {
    if (!restartRun) return;
    const resume = restartRun;
    restartRun = null;
    ended.hidden = true;
    consoleBox.textContent = '';
    consoleBox.hidden = true;
    vanto.status = null;
    running = true;
    canvas.focus();
    resume();
  }
  document.getElementById('restart').addEventListener('click', startAgain);

  // The page's icon: the first screen the program stands waiting on.
  function setIcon() {
    const size = 64;
    const icon = document.createElement('canvas');
    icon.width = icon.height = size;
    icon.getContext('2d').drawImage(frame(), 0, 0, size, size);
    document.querySelector('link[rel=icon]').href = icon.toDataURL('image/png');
  }

  const vanto = {
    status: null,
    waiting: () => running && !!Module._vanto_waiting && Module._vanto_waiting() === 1,
    shot() {
      if (Module._vanto_present) Module._vanto_present();
      return frame().toDataURL('image/png');
    },
    addFiles,
    readFile,
    restart: startAgain,
    waitingSince() {
      const since = running && Module._vanto_standing_since ? Module._vanto_standing_since() : -1;
      return since < 0 ? null : since;
    },
    stored: () => (storedFolder ? storedFolder.save() : Promise.resolve()),
    get pictures() { return pictures; },
    get scale() { return devicePixelsADot; },  // device pixels a VGA dot
    get subject() { return subject; },
    linkToThis,
  };
  window.vanto = vanto;

  // --- Loading -------------------------------------------------------------

  // What the program's own script throws, said as well.
  window.addEventListener('error', (event) => {
    if (event.message) notice(`${program} stopped (${event.message}). Reload the page to try again.`);
  });

  function failed(text) {
    loading.hidden = true;
    notice(text);
  }

  // The address's parameters, checked here so that a mistake is named as
  // the page's, not as the PC's environment.
  const environment = {};
  if (params.has('cps')) {
    const cps = params.get('cps');
    if (/^\d{1,9}$/.test(cps)) environment.VANTO_CPS = cps;
    else notice(`The URL parameter cps must be a whole number of characters a second (0: unpaced), not "${cps}": ` +
      'the art runs at its usual pace.');
  }
  if (params.has('lf')) {
    const lf = params.get('lf');
    // ansiview's --lf: a LF that follows no CR ends an art file's line too.
    if (lf === '1') environment.VANTO_PAGE_LF = '1';
    else if (lf !== '0') notice(`The URL parameter lf must be 1 or 0, not "${lf}": only CR ends the art's lines, as on DOS.`);
  }
  if (params.has('mouse')) {
    const mouse = params.get('mouse');
    if (['present', 'none', 'dead', 'refusing'].includes(mouse)) environment.VANTO_MOUSE = mouse;
    else notice(`The URL parameter mouse must be present, none, dead or refusing, not "${mouse}": the PC has its usual mouse.`);
  }

  // ?file=NAME&mode=M: the first run views NAME in mode M, as the menu's
  // Enter would (web/ansiview_page.cpp).
  const screenModes = {'80x25': 1, '80x50': 2, '640x480': 3, '320x200': 4};
  let startFile = '';
  let startMode = 1;
  if (params.has('file') || params.has('mode')) {
    const file = params.get('file') || '';
    const mode = params.get('mode');
    if (!takesFiles) {
      // The parameters as given: ?mode= alone is named so.
      const given = ['file', 'mode'].filter((name) => params.has(name)).map((name) => `?${name}=`);
      notice(`${program} shows no art files: ${given.join(' and ')} ${given.length > 1 ? 'are' : 'is'} for ansiview ` +
        '(?program=ansiview).');
    } else if (!file) {
      notice('The URL parameter file must name an art file (?file=LOGO.ANS): the menu is shown.');
    } else {
      startFile = file;
      if (mode !== null && !screenModes[mode]) {
        notice(`The URL parameter mode must be ${Object.keys(screenModes).join(', ')}, not "${mode}": ` +
          `${file} is shown in 80x25.`);
      } else if (mode !== null) {
        startMode = screenModes[mode];
      }
    }
  }

  // ?pack=URL: an art pack of this very site (a group's release), fetched
  // while the program loads; {name, bytes} once there.
  let startPack = null;
  if (params.has('pack')) {
    const given = params.get('pack');
    // A path of this site as it is named, each of its parts encoded for the
    // fetch (a name may hold #, ? or %); an address with a scheme or a
    // host of its own is taken as it is, and refused unless it is this site.
    let url = null;
    const address = /^[a-z][a-z0-9+.-]*:|^[\\/]{2}/i.test(given);
    try {
      url = new URL(address ? given : given.split('/').map(encodeURIComponent).join('/'), location.href);
    } catch (error) { /* said below */ }
    if (!takesFiles) {
      notice(`${program} opens no art packs: ?pack= is for ansiview (?program=ansiview).`);
    } else if (!given) {
      notice('The URL parameter pack is empty: it names an art pack of this site (?pack=VANTO-01.ZIP); ' +
        'the sample art is shown.');
    } else if (!url || url.origin !== location.origin) {
      notice(`The URL parameter pack must name a file of this site, not "${given}": ` +
        'the page opens no packs from other sites; "Open art files…" opens one from this computer.');
    } else {
      let name = given;
      if (address) {
        try { name = decodeURIComponent(url.pathname); } catch (error) { name = url.pathname; }
      }
      name = safeName(name) || 'PACK';
      startPack = fetch(url).then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`.trim());
        return response.arrayBuffer();
      }).then((bytes) => ({name, bytes: new Uint8Array(bytes)}),
        (error) => notice(`The art pack ${name} could not be loaded (${error.message}); the sample art is shown.`));
    }
  }

  // The ?pack= pack is the program's first place: the program starts once
  // it is there (or known to be none), in it.
  function startInPack() {
    if (!startPack) return;
    Module.addRunDependency('pack');
    startPack.then(async (given) => {
      if (!given) return;
      if (!mayBePack(given.name, given.bytes)) {
        noStartPack(given.name);
        return;
      }
      if (!await packReaderFor(given.name, given.bytes)) return;
      try { Module.FS.mkdir(packFolder); } catch (error) { /* there already */ }
      Module.FS.writeFile(packFolder + '/' + given.name, given.bytes);
      Module.vantoPage.placeToOpen = packFolder + '/' + given.name;
    }).finally(() => Module.removeRunDependency('pack'));
  }

  function startPlaceOpened(outcome) {
    const path = Module.vantoPage.placeToOpen;
    Module.vantoPage.placeToOpen = '';
    Module.FS.unlink(path);
    if (outcome === 1) {
      packOpen = true;
      packName = path.slice(packFolder.length + 1);
      packLink = params.get('pack');
      showPlace();
    }
    else if (outcome === 0) noStartPack(path.slice(packFolder.length + 1));
  }

  function noStartPack(name) {
    notice(`${name} (?pack=) is no art pack the page knows: it is not opened.`);
  }

  files.onprogress = () => { progress.value = files.progress(); };
  files.onprogress();

  const storageWait = 3000;  // ms the browser's storage may take to open

  window.Module = {
    preRun: [() => {
      const FS = Module.FS;
      Object.assign(Module.ENV, environment);
      try { FS.mkdir(folder); } catch (error) { /* there already */ }
      FS.chdir(folder);
      if (program === 'ansiview') startInPack();
      if (program === 'joinform') {
        if (!window.VantoStoredFolder) return;  // said at the start
        Module.addRunDependency('storage');
        VantoStoredFolder.open(FS, folder, storageWait).then((opened) => {
          storedFolder = opened;
          storedFolder.onerror = (error) => notice(`APPLY.TXT could not be stored (${error.message}): ` +
            '"Download APPLY.TXT" still hands it over.');
        }, (error) => {
          notice(`The browser's storage is unavailable (${error.message}): joinform runs, but its application ` +
            'will not be kept after this page; "Download APPLY.TXT" still hands it over.');
        }).then(() => Module.removeRunDependency('storage'));
      }
    }],
    onRuntimeInitialized() {
      loading.hidden = true;
      running = true;
      canvas.focus({preventScroll: true});
      ready();
      keepOffline();
    },
    onAbort(what) {
      running = false;
      failed(`${program} stopped (${what}). Reload the page to try again.`);
    },
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    vantoPage: {
      takesPicture() {
        if (!framePending) return true;
        stale = true;
        return false;
      },
      present,
      showPointer(shown) {
        canvas.style.cursor = shown ? 'default' : 'none';
      },
      // The line under the picture: the file shown and its record, as text
      // (a record's title is the artist's, never the page's markup).
      showSubject(subject) {
        shownLine.textContent = subject;
        showSubject(subject);
      },
      notice,
      placeToOpen: '',
      startPlaceOpened,
      startFile,
      startMode,
      startFileMissing(name) {
        notice(`${name} (?file=) is not among the files of ${placeName()}: the menu is shown.`);
      },
      readPack,
      consoleLine(line) {
        consoleBox.hidden = false;
        consoleBox.textContent += line + '\n';
      },
      programEnded(status) {
        Module._vanto_present();  // the screen the program left
        running = false;
        held.clear();
        vanto.status = status;
        endedText.textContent = program + ' ended with exit status ' + status + '.';
        ended.hidden = false;
        const resumed = new Promise((resolve) => { restartRun = resolve; });
        return storedFolder ? storedFolder.runEnded().then(() => resumed) : resumed;
      },
    },
  };

  // Once the program runs, the service worker keeps the page's files for
  // the next visit offline (its fetches wait until the page has its own).
  function keepOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch((error) => {
      notice(`The page's file sw.js could not be used (${error.message}): the page will not open offline; ` +
        'online it works as usual.');
    });
  }

  let iconSet = false;
  const iconWatch = setInterval(() => {
    if (iconSet || !vanto.waiting()) return;
    iconSet = true;
    clearInterval(iconWatch);
    setIcon();
  }, 250);

  async function start() {
    const names = Object.keys(files.fetched);
    const bytes = {};
    for (const name of names) {
      try {
        bytes[name] = await files.fetched[name];
      } catch (error) {
        clearInterval(iconWatch);
        const other = files.programs.filter((p) => p !== program).map((p) => `?program=${p}`).join(', ');
        failed(`${program} cannot start: ${name} could not be loaded (${error.message}). Reload the page to try ` +
          `again; the other program (${other}) may still run.`);
        return;
      }
    }
    Module.wasmBinary = bytes[program + '.wasm'];
    Module.getPreloadedPackage = () => bytes[program + '.data'];
    const script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes[program + '.js']], {type: 'text/javascript'}));
    document.body.appendChild(script);
  }

  // The page's own files that did not come (page.js itself is said by
  // index.html).
  if (known && !window.VantoStoredFolder && program === 'joinform') {
    notice('The page\'s file stored_folder.js could not be loaded: joinform runs, but its application will not ' +
      'be kept after this page; "Download APPLY.TXT" still hands it over.');
  }
  if (known && !window.VantoKeyBar) {
    notice('The page\'s file key_bar.js could not be loaded: a touch screen has no key bar; taps on the ' +
      'picture still work.');
  }
  layout();
  if (window.matchMedia('(any-pointer: coarse)').matches) showKeyBar();
  if (!known) {
    clearInterval(iconWatch);
    failed(`There is no program "${program}" here: the page runs ${files.programs.join(' and ')} ` +
      `(${files.programs.map((p) => `?program=${p}`).join(', ')}).`);
  } else {
    start();
  }
})();
