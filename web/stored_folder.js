// joinform's folder kept in the browser's storage: one record in IndexedDB,
// {version, files: {NAME: bytes}}, shared by every tab of the page.
//
// A tab writes only the files its own program changed, each save under a
// lock that all tabs take (navigator.locks), on top of the newest record,
// whose version it raises; then it tells the other tabs (BroadcastChannel),
// which bring the changed files into their own folders before anything else
// of theirs is saved. So a tab that closes, hides or reloads never writes an
// older folder over a newer one. One tab never has two saves in flight.
//
//   const folder = await VantoStoredFolder.open(FS, '/apply', timeoutMs);
//   folder.save()          the program's changes into the store; resolves
//                          when they are in (or the save failed: onerror)
//   folder.newest(NAME)    the stored bytes of NAME, or null
//
// open() rejects with an Error saying why when the browser has no storage
// for the page or it does not answer within timeoutMs.
'use strict';

window.VantoStoredFolder = (function () {
  const databaseName = 'vanto-joinform';
  const storeName = 'folder';
  const recordKey = 'folder';
  const lockName = 'vanto-joinform-folder';

  function request(what) {
    return new Promise((resolve, reject) => {
      what.onsuccess = () => resolve(what.result);
      what.onerror = () => reject(what.error || new Error('the storage failed'));
    });
  }

  function openDatabase(timeoutMs) {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error('this browser gives the page no IndexedDB'));
        return;
      }
      const timer = setTimeout(() => reject(new Error('the browser\'s storage did not answer')), timeoutMs);
      let opening;
      try {
        opening = indexedDB.open(databaseName, 1);
      } catch (error) {
        clearTimeout(timer);
        reject(error);
        return;
      }
      opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
      opening.onsuccess = () => {
        clearTimeout(timer);
        resolve(opening.result);
      };
      opening.onerror = () => {
        clearTimeout(timer);
        reject(opening.error || new Error('the storage could not be opened'));
      };
      opening.onblocked = () => {
        clearTimeout(timer);
        reject(new Error('another tab holds the storage at an older version'));
      };
    });
  }

  // Under the lock of every tab; without navigator.locks (an old browser)
  // one tab's saves still follow each other.
  function locked(work) {
    return navigator.locks ? navigator.locks.request(lockName, work) : work();
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  async function open(FS, folder, timeoutMs) {
    const database = await openDatabase(timeoutMs);
    const channel = window.BroadcastChannel ? new BroadcastChannel(databaseName) : null;
    const changed = new Set();  // names the program changed since its last save
    let version = 0;
    let applying = false;
    let work = Promise.resolve();
    let saveQueued = false;
    const listeners = {onerror: null};

    async function readRecord() {
      const transaction = database.transaction(storeName, 'readonly');
      const record = await request(transaction.objectStore(storeName).get(recordKey));
      return record || {version: 0, files: {}};
    }

    async function writeRecord(record) {
      const transaction = database.transaction(storeName, 'readwrite');
      transaction.objectStore(storeName).put(record, recordKey);
      await new Promise((resolve, reject) => {
        transaction.oncomplete = resolve;
        transaction.onerror = transaction.onabort = () => reject(transaction.error || new Error('the storage refused'));
      });
    }

    function folderFiles() {
      const names = [];
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        try {
          if (FS.isFile(FS.stat(folder + '/' + name).mode)) names.push(name);
        } catch (error) { /* gone meanwhile */ }
      }
      return names;
    }

    // The record's files into the folder, except those the program changed
    // and has not saved yet: its own change is the newer one.
    function bringIn(record) {
      applying = true;
      try {
        for (const [name, bytes] of Object.entries(record.files)) {
          if (changed.has(name)) continue;
          let current = null;
          try { current = FS.readFile(folder + '/' + name); } catch (error) { /* not there */ }
          if (current && sameBytes(current, bytes)) continue;
          try { FS.writeFile(folder + '/' + name, bytes); } catch (error) { /* a folder of that name */ }
        }
        for (const name of folderFiles())
          if (!changed.has(name) && !(name in record.files)) FS.unlink(folder + '/' + name);
      } finally {
        applying = false;
      }
      version = record.version;
    }

    // One step after the other: a save, or a look at a newer record.
    function then(step) {
      work = work.then(step).catch((error) => {
        if (listeners.onerror) listeners.onerror(error);
      });
      return work;
    }

    function save() {
      if (saveQueued) return work;
      saveQueued = true;
      return then(async () => {
        saveQueued = false;
        if (!changed.size) return;
        const names = Array.from(changed);
        changed.clear();
        try {
          await locked(async () => {
            const record = await readRecord();
            for (const name of names) {
              let bytes = null;
              try {
                if (FS.isFile(FS.stat(folder + '/' + name).mode)) bytes = FS.readFile(folder + '/' + name);
              } catch (error) { /* removed */ }
              if (bytes) record.files[name] = bytes;
              else delete record.files[name];
            }
            bringIn(record);
            record.version += 1;
            await writeRecord(record);
            version = record.version;
          });
        } catch (error) {
          for (const name of names) changed.add(name);
          throw error;
        }
        if (channel) channel.postMessage({version});
      });
    }

    function refresh() {
      return then(async () => {
        const record = await readRecord();
        if (record.version > version) bringIn(record);
      });
    }

    // The program's changes, as they are closed, renamed or removed.
    function inFolder(path) {
      if (typeof path !== 'string') return null;
      const full = path.startsWith('/') ? path : FS.cwd() + '/' + path;
      const slash = full.lastIndexOf('/');
      return full.slice(0, slash) === folder ? full.slice(slash + 1) : null;
    }
    function changedName(path) {
      const name = inFolder(path);
      if (name && !applying) {
        changed.add(name);
        save();
      }
    }
    const close = FS.close, rename = FS.rename, unlink = FS.unlink;
    FS.close = function (stream) {
      const written = stream && (stream.flags & 3) !== 0;  // opened for writing
      const result = close.apply(this, arguments);
      if (written) changedName(stream.path);
      return result;
    };
    FS.rename = function (from, to) {
      const result = rename.apply(this, arguments);
      changedName(from);
      changedName(to);
      return result;
    };
    FS.unlink = function (path) {
      const result = unlink.apply(this, arguments);
      changedName(path);
      return result;
    };

    bringIn(await readRecord());
    if (channel) channel.onmessage = () => refresh();
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') refresh();
    });
    window.addEventListener('pagehide', () => save());

    return Object.assign(listeners, {
      save,
      async newest(name) {
        await save();
        const record = await readRecord();
        return record.files[name] || null;
      },
    });
  }

  return {open};
})();
