// The kit's page: loads one of the two programs (?program=ansiview, the
// default, or ?program=joinform), shows its PC in the canvas, hands the
// canvas's keys and mouse to it, and offers window.vanto:
//
//   vanto.status          null while the program runs, its exit status after
//   vanto.waiting()       whether the program stands waiting for input
//   vanto.shot()          a PNG data URL of the display as it is now
//   vanto.addFiles(list)  File objects or {name, bytes} into the PC's folder
//   vanto.readFile(name)  a Uint8Array of a file in the PC's folder, or null
//   vanto.restart()       starts the program again once it has ended
//   vanto.stored()        resolves once the folder is in the browser's storage
//   vanto.waitingSince()  since when (performance.now) the program stands
//                         waiting for input, or null
//
// Optional: ?cps=N paces art at N characters a second (0: unpaced), and
// ?mouse=none|dead|refusing gives the PC another mouse driver.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const program = params.get('program') === 'joinform' ? 'joinform' : 'ansiview';
  // ansiview starts among the sample art; joinform's folder is kept in the
  // browser's storage (IndexedDB).
  const folder = program === 'joinform' ? '/apply' : '/art';
  const persistent = program === 'joinform';

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const ended = document.getElementById('ended');
  const endedText = document.getElementById('ended-text');
  const consoleBox = document.getElementById('console');
  const loading = document.getElementById('loading');

  document.title = program + ' · VaNtO release kit';
  document.getElementById('to-' + program).setAttribute('aria-current', 'page');
  for (const element of document.querySelectorAll('[data-program]'))
    element.hidden = element.dataset.program !== program;

  // Key positions by KeyboardEvent.code, numbered as USB usages: the
  // numbering of the PC's key map (platform/hosts/key_map.h).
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
  for (let i = 1; i <= 12; ++i) keyPositions['F' + i] = 57 + i;

  let running = false;

  function wake() {
    if (Module.vantoWake) Module.vantoWake();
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

  // The stage (the canvas and what ends a run) fills the screen; the
  // canvas keeps its 4:3 box inside it.
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById('stage').requestFullscreen().catch(() => {});
    canvas.focus();
  }

  canvas.addEventListener('keydown', (event) => {
    if (event.code === 'F11' || event.code === 'F12') return;  // the browser's own
    event.preventDefault();
    if ((event.code === 'Enter' || event.code === 'NumpadEnter') && event.altKey) {
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (!running) return;
    const position = keyPositions[event.code] || 0;
    const text = textOf(event);
    if (!position && !text) return;
    Module._vanto_key(position, modifiers(event), text);
    wake();
  });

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
  const held = new Set();

  canvas.addEventListener('mousemove', (event) => {
    if (!running || held.size) return;
    pointerAt(event);
    wake();
  });
  window.addEventListener('mousemove', (event) => {
    if (!running || !held.size) return;
    pointerAt(event);
    wake();
  });
  canvas.addEventListener('mousedown', (event) => {
    event.preventDefault();
    canvas.focus();
    if (!running || event.button > 2) return;
    held.add(event.button);
    pointerAt(event);
    Module._vanto_button(pcButton[event.button], 1);
    wake();
  });
  window.addEventListener('mouseup', (event) => {
    if (!held.delete(event.button) || !running) return;
    pointerAt(event);
    Module._vanto_button(pcButton[event.button], 0);
    wake();
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);

  // Files into the PC's folder.
  function safeName(name) {
    return String(name).split(/[\\/]/).pop();
  }

  async function addFiles(list) {
    for (const file of Array.from(list)) {
      const name = safeName(file.name);
      if (!name || name === '.' || name === '..') continue;
      const bytes = file instanceof Blob ? new Uint8Array(await file.arrayBuffer()) : new Uint8Array(file.bytes);
      Module.FS.writeFile(folder + '/' + name, bytes);
    }
    if (persistent) store();
  }

  function readFile(name) {
    try {
      return Module.FS.readFile(folder + '/' + safeName(name));
    } catch (error) {
      return null;
    }
  }

  document.getElementById('art-files').addEventListener('change', (event) => {
    addFiles(event.target.files).then(() => canvas.focus());
    event.target.value = '';
  });
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length) addFiles(event.dataTransfer.files);
  });

  document.getElementById('download').addEventListener('click', () => {
    const bytes = readFile('APPLY.TXT');
    if (!bytes) {
      alert('There is no APPLY.TXT yet: apply first.');
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/octet-stream'}));
    link.download = 'APPLY.TXT';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  // The browser's storage follows the folder as soon as a file of it is
  // closed, renamed or removed, and when the program ends; a request made
  // while one is on its way is carried out after it, once.
  let storing = Promise.resolve();
  let storeQueued = false;
  function store() {
    if (!persistent) return storing;
    if (storeQueued) return storing;
    storeQueued = true;
    storing = storing.then(() => new Promise((resolve) => {
      storeQueued = false;
      Module.FS.syncfs(false, () => resolve());
    }));
    return storing;
  }
  window.addEventListener('pagehide', () => store());
  function watchFolder(FS) {
    for (const name of ['close', 'rename', 'unlink']) {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        store();
        return result;
      };
    }
  }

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

  const vanto = {
    status: null,
    waiting: () => running && !!Module._vanto_waiting && Module._vanto_waiting() === 1,
    shot() {
      if (Module._vanto_present) Module._vanto_present();
      return canvas.toDataURL('image/png');
    },
    addFiles,
    readFile,
    restart: startAgain,
    waitingSince() {
      const since = running && Module._vanto_standing_since ? Module._vanto_standing_since() : -1;
      return since < 0 ? null : since;
    },
    stored: () => storing,
  };
  window.vanto = vanto;

  window.Module = {
    preRun: [() => {
      const FS = Module.FS;
      for (const [name, variable] of [['cps', 'VANTO_CPS'], ['mouse', 'VANTO_MOUSE']])
        if (params.has(name)) Module.ENV[variable] = params.get(name);
      try { FS.mkdir(folder); } catch (error) { /* there already */ }
      FS.chdir(folder);
      if (persistent) {
        FS.mount(FS.filesystems.IDBFS, {}, folder);
        Module.addRunDependency('storage');
        FS.syncfs(true, () => Module.removeRunDependency('storage'));
        watchFolder(FS);
      }
    }],
    onRuntimeInitialized() {
      loading.hidden = true;
      running = true;
      canvas.focus();
    },
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    vantoPage: {
      present(rgba, width, height) {
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        context.putImageData(new ImageData(rgba, width, height), 0, 0);
      },
      showPointer(shown) {
        canvas.style.cursor = shown ? 'default' : 'none';
      },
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
        if (persistent) store();
        return new Promise((resolve) => { restartRun = resolve; });
      },
    },
  };

  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
