// The PC's keys for a touch screen: a row of buttons under the picture with
// the keys the running program uses, and for joinform a text entry that
// raises the on-screen keyboard and sends what is typed into it to the PC,
// character by character, as typed.
//
//   VantoKeyBar.show(program, {press(code), type(text)})
//
// press(code) gets a KeyboardEvent.code name; type(text) a string of
// characters. The buttons keep the focus where it was, so that the
// on-screen keyboard stays up while Enter or an arrow is tapped.
'use strict';

window.VantoKeyBar = (function () {
  const programKeys = {
    ansiview: [['Esc', 'Escape'], ['Enter', 'Enter'], ['←', 'ArrowLeft'], ['↑', 'ArrowUp'], ['↓', 'ArrowDown'],
      ['→', 'ArrowRight'], ['S', 'KeyS'], ['E', 'KeyE'], ['A', 'KeyA'], ['L', 'KeyL']],
    joinform: [['Enter', 'Enter'], ['←', 'ArrowLeft'], ['↑', 'ArrowUp'], ['↓', 'ArrowDown'], ['→', 'ArrowRight'],
      ['Home', 'Home'], ['End', 'End'], ['⌫', 'Backspace'], ['Del', 'Delete'], ['Space', 'Space']],
  };
  const names = {ArrowLeft: 'Left', ArrowUp: 'Up', ArrowDown: 'Down', ArrowRight: 'Right', Backspace: 'Backspace'};

  // Keys of a hardware keyboard used in the entry that are the PC's too.
  const entryKeys = new Set(['Enter', 'NumpadEnter', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Home', 'End',
    'Delete', 'Escape']);

  function show(program, pc) {
    const bar = document.getElementById('key-bar');
    const keys = document.getElementById('keys');
    for (const [label, code] of programKeys[program] || []) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.code = code;
      if (names[code]) button.setAttribute('aria-label', names[code]);
      button.addEventListener('pointerdown', (event) => event.preventDefault());  // the focus stays
      button.addEventListener('click', () => pc.press(code));
      keys.appendChild(button);
    }

    const entry = document.getElementById('type-in');
    // What is typed goes to the PC and leaves the entry empty; text being
    // composed (an on-screen keyboard's word) goes when it is done.
    entry.addEventListener('beforeinput', (event) => {
      if (event.isComposing) return;
      if (event.inputType === 'insertText' && event.data) pc.type(event.data);
      else if (event.inputType === 'deleteContentBackward') pc.press('Backspace');
      else if (event.inputType === 'deleteContentForward') pc.press('Delete');
      else if (event.inputType === 'insertLineBreak') pc.press('Enter');
      else return;
      event.preventDefault();
    });
    entry.addEventListener('input', (event) => {
      if (event.isComposing || !entry.value) return;
      pc.type(entry.value);
      entry.value = '';
    });
    entry.addEventListener('compositionend', () => {
      if (entry.value) pc.type(entry.value);
      entry.value = '';
    });
    entry.addEventListener('keydown', (event) => {
      if (event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return;
      if (entryKeys.has(event.code) || (event.code === 'Backspace' && !entry.value)) {
        event.preventDefault();
        pc.press(event.code);
      }
    });
    bar.hidden = false;
  }

  return {show};
})();
