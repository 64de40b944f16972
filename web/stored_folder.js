// joinform's folder kept in the browser's storage: one record in IndexedDB,
// {version, files: {NAME: bytes}, writer}, shared by every tab of the page.
//
// A tab writes only the files its own program changed, each save under a
// lock that all tabs take (navigator.locks), on top of the newest record,
// whose version it raises; then it tells the other tabs (BroadcastChannel),
// which bring the changed files into their own folders before anything else
// of theirs is saved. So a tab that closes, hides or reloads never writes an
// older folder over a newer one. One tab never has two saves in flight.
//
// APPLY.TXT and APPLY.BAK are one application and the one before it. A run
// writes to the application as it stood when the run began, as on one PC:
// from its first section to its last (or the run's end) a tab takes in no
// other tab's APPLY.TXT or APPLY.BAK. Each of its saves stores its own
// APPLY.TXT, and as APPLY.BAK the application the store held before this
// one began (`writer` names the application that wrote APPLY.TXT): so the
// application finished last is the one kept, the one before it the backup,
// whichever tab made each.
//
//   const folder = await VantoStoredFolder.open(FS, '/apply', timeoutMs);
//   folder.save()          the program's changes into the store; resolves
//                          when they are in (or the save failed: onerror)
//   folder.newest(NAME)    the stored bytes of NAME, or null; the tab's own
//                          when its save failed (rejects then, the error's
//                          `own` the tab's bytes)
//   folder.runEnded()      the program's run is over: an application it
//                          left unfinished takes in the others' again
//
// open() rejects with an Error saying why when the browser has no storage
// for the page or it does not answer within timeoutMs. A lock not granted
// within timeoutMs fails the save that waits for it.
'use strict';

window.VantoStoredFolder = (function () {
  const databaseName = 'vanto-joinform';
  const storeName = 'folder';
  const recordKey = 'folder';
  const lockName = 'vanto-joinform-folder';
  const application = 'APPLY.TXT', backup = 'APPLY.BAK';
  // The last section of every application: one that holds it is finished.
  const lastSection = new TextEncoder().encode('\r\n\r\nPlease write a short paragraph on why you want to be\r\n');

  function holds(bytes, part) {
    outer: for (let i = 0; i + part.length <= bytes.length; ++i) {
      for (let j = 0; j < part.length; ++j) if (bytes[i + j] !== part[j]) continue outer;
      return true;
    }
    return false;
  }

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
  // one tab's saves still follow each other. A lock not granted within
  // `timeoutMs` is given up (a browser whose lock manager hangs).
  function locked(work, timeoutMs) {
    if (!navigator.locks) return work();
    const giveUp = new AbortController();
    let timer = null;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => {
        giveUp.abort();
        reject(new Error(`the lock the page's tabs share was not granted within ${Math.round(timeoutMs / 1000)} s`));
      }, timeoutMs);
    });
    // A lock manager that grants it after all, past the time, gets nothing
    // to do.
    const granted = navigator.locks.request(lockName, {signal: giveUp.signal}, (lock) => {
      if (giveUp.signal.aborted) return undefined;
      clearTimeout(timer);
      return work(lock);
    });
    granted.catch(() => {});
    return Promise.race([granted, late]).finally(() => clearTimeout(timer));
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
    let applying = false;      // bringing the record in
    let midApplication = false;  // the program is between an application's first and last section
    let applicationId = null;    // the application this tab's program writes
    let failed = false;          // the last save failed: the store is behind the tab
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
        const kept = (name) => changed.has(name) || (midApplication && (name === application || name === backup));
        for (const [name, bytes] of Object.entries(record.files)) {
          if (kept(name)) continue;
          let current = null;
          try { current = FS.readFile(folder + '/' + name); } catch (error) { /* not there */ }
          if (current && sameBytes(current, bytes)) continue;
          try { FS.writeFile(folder + '/' + name, bytes); } catch (error) { /* a folder of that name */ }
        }
        for (const name of folderFiles())
          if (!kept(name) && !(name in record.files)) FS.unlink(folder + '/' + name);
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
              if ((name === application || name === backup) && applicationId) continue;  // below
              const bytes = ownFile(name);
              if (bytes) record.files[name] = bytes;
              else delete record.files[name];
            }
            if (applicationId && names.includes(application)) storeApplication(record);
            bringIn(record);
            record.version += 1;
            await writeRecord(record);
            version = record.version;
          }, timeoutMs);
        } catch (error) {
          for (const name of names) changed.add(name);
          failed = true;
          throw error;
        }
        failed = false;
        if (channel) channel.postMessage({version});
      });
    }

    function ownFile(name) {
      try {
        if (FS.isFile(FS.stat(folder + '/' + name).mode)) return FS.readFile(folder + '/' + name);
      } catch (error) { /* removed */ }
      return null;
    }

    // The tab's APPLY.TXT into the record; its APPLY.BAK is what the store
    // held before this application first stored a section, kept on as long
    // as the record's APPLY.TXT is this application's.
    function storeApplication(record) {
      const bytes = ownFile(application);
      if (!bytes) return;
      if (record.writer !== applicationId) {
        if (record.files[application]) record.files[backup] = record.files[application];
        else delete record.files[backup];
      }
      record.files[application] = bytes;
      record.writer = applicationId;
    }

    // An application's first section starts it, its last ends it; the
    // tab's program writes only its own until then.
    // A section that does not go on from the file before starts a new
    // application (the program may have left one unfinished for its menu).
    let lastWritten = null;
    function applicationWritten() {
      const bytes = ownFile(application);
      if (!bytes) return;
      const goesOn = midApplication && lastWritten && bytes.length > lastWritten.length &&
        sameBytes(bytes.subarray(0, lastWritten.length), lastWritten);
      if (!goesOn) applicationId = `${Date.now()}-${Math.random().toString(36).slice(2)}`;
      lastWritten = bytes;
      midApplication = !holds(bytes, lastSection);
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
        if (name === application) applicationWritten();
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
        if (failed) {
          const error = new Error('the tab\'s own file is newer than the stored one');
          error.own = ownFile(name);
          throw error;
        }
        const record = await readRecord();
        return record.files[name] || null;
      },
      runEnded() {
        midApplication = false;
        lastWritten = null;
        return refresh();
      },
    });
  }

  return {open};
})();
