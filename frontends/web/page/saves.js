// The saves folder of the game (/data in the module's memory) kept in IndexedDB,
// and the claim of one tab at a time on it.
//
// - One game per profile: the tab that runs the game holds a Web Lock (a
//   BroadcastChannel stands in where locks are missing); another tab can take it
//   over, and the one that loses it stops.
// - A generation number is kept beside the files and checked in the same
//   transaction as every write: a tab whose files are not the last ones written
//   never writes them over the newer ones; it stops and says so. The check needs
//   no callback of ours: the one generation record sits at ["generation", N] with
//   a value unique in an index, and a write deletes ["generation", read] and adds
//   ["generation", read + 1] with that value, which fails (undoing the whole
//   write) unless the record deleted was the one there.
// - A save's transaction is made and committed at the end of the task of the
//   save itself (the frame the game saved in), needing nothing more of the page,
//   so that closing the tab right after loses nothing; saves made in one frame go
//   in one transaction.
// - Storage that is missing, refused or unreadable: the game plays, nothing is
//   written (what could not be read is never overwritten), and the page is told.
// The database is the one the page used before ("/data", its "FILE_DATA" store,
// a record per file by its path), so earlier saves are read as they are.
"use strict";

window.FuwarikaSaves = {
  create({ folder, onUnavailable, onWriteFailed, onStale, onLost }) {
    const DB = folder;
    const STORE = "FILE_DATA";
    const VERSION = 22;  // 21 was the files alone
    const LOCK = "fuwarika-profile";
    let FS = null;
    let db = null;
    let generation = 0;      // the last one this tab read or wrote
    let last = new Map();    // path -> modification time as last read or written
    let writing = false;     // a transaction is under way
    let queued = false;      // a save came meanwhile, or is waiting for the end of its task
    let stopped = false;
    let persisted = false;
    const whenIdle = [];
    const times = [];        // milliseconds from a save to its commit

    function open() {
      return new Promise((resolve, reject) => {
        let request;
        try {
          if (!window.indexedDB) throw new Error("this browser has no IndexedDB");
          request = indexedDB.open(DB, VERSION);
        } catch (e) {
          reject(e);
          return;
        }
        request.onupgradeneeded = () => {
          const db = request.result;
          const store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                            : db.createObjectStore(STORE);
          if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
          if (!store.indexNames.contains("slot")) store.createIndex("slot", "slot", { unique: true });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
        request.onblocked = () => reject(new Error("the database is held open by an older page"));
      });
    }

    // Every file (and folder) under the saves folder, by path.
    function local() {
      const found = new Map();
      const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
          if (name === "." || name === "..") continue;
          const path = dir + "/" + name;
          const stat = FS.stat(path);
          found.set(path, stat);
          if (FS.isDir(stat.mode)) walk(path);
        }
      };
      walk(folder);
      return found;
    }


    // Reads the files into the folder (made empty if it is missing); resolves once
    // done. A failure leaves the folder empty and the saves off for the session.
    async function read(fs) {
      FS = fs;
      FS.mkdir(folder);
      try {
        db = await open();
        db.onversionchange = () => db.close();
        const records = await new Promise((resolve, reject) => {
          const tx = db.transaction(STORE, "readonly");
          const all = [];
          const cursor = tx.objectStore(STORE).openCursor();
          cursor.onsuccess = () => {
            const c = cursor.result;
            if (!c) return;
            all.push([c.key, c.value]);
            c.continue();
          };
          tx.oncomplete = () => resolve(all);
          tx.onerror = () => reject(tx.error);
          tx.onabort = () => reject(tx.error || new Error("reading the saves was aborted"));
        });
        // Keys come in IndexedDB's order: a folder before what it holds.
        for (const [path, record] of records) {
          if (Array.isArray(path) && path[0] === "generation") {
            generation = path[1];
          } else if (typeof path === "string" && path.startsWith(folder + "/")) {
            if (record.contents) FS.writeFile(path, record.contents);
            else FS.mkdir(path);
          }
        }
        last = new Map([...local()].map(([p, s]) => [p, s.mtime.getTime()]));
      } catch (e) {
        db = null;
        console.error("fuwarika: the saves cannot be kept in this browser (" + e + "); playing without them");
        onUnavailable();
      }
    }

    // Writes what changed since the last write, at the end of this task (so the
    // saves of one frame go together), or after the write under way.
    function save() {
      if (!db || stopped) return;
      if (writing || queued) {
        queued = true;
        return;
      }
      queued = true;
      queueMicrotask(write);
    }

    function write() {
      queued = false;
      if (!db || stopped) return idle();
      // What changed since the last write; nothing changed is nothing to write,
      // not even a new generation.
      const now = local();
      const written = new Map();
      const puts = [];
      for (const [path, stat] of now) {
        written.set(path, stat.mtime.getTime());
        if (last.get(path) === stat.mtime.getTime()) continue;
        const record = { timestamp: stat.mtime, mode: stat.mode };
        if (FS.isFile(stat.mode)) record.contents = FS.readFile(path);
        puts.push([path, record]);
      }
      const deletes = [...last.keys()].filter((path) => !now.has(path));
      if (!puts.length && !deletes.length) return idle();

      let tx;
      try {
        tx = db.transaction(STORE, "readwrite");
      } catch (e) {
        return failed(e);
      }
      const started = performance.now();
      const store = tx.objectStore(STORE);
      const expected = generation;
      try {
        for (const [path, record] of puts) store.put(record, path);
        for (const path of deletes) store.delete(path);
        store.delete(["generation", expected]);
        store.add({ slot: 0 }, ["generation", expected + 1]);
      } catch (e) {
        try {
          tx.abort();
        } catch {}
        return failed(e);
      }
      writing = true;
      tx.oncomplete = () => {
        writing = false;
        generation = expected + 1;
        last = written;
        times.push(performance.now() - started);
        // Once something is kept, the browser is asked not to evict it under pressure.
        if (!persisted && navigator.storage && navigator.storage.persist) {
          persisted = true;
          navigator.storage.persist().catch(() => {});
        }
        if (queued) write();
        else idle();
      };
      // A failed request aborts the transaction: told once, by its abort.
      tx.onabort = () => {
        writing = false;
        if (tx.error && tx.error.name === "ConstraintError") {
          stopped = true;
          console.error(`fuwarika: another page wrote the saves after this one read them (generation ${expected}); ` +
                        "this page stops without writing over them");
          onStale();
          return idle();
        }
        failed(tx.error);
      };
      if (tx.commit) tx.commit();  // nothing more comes: no need to wait for the task's end
    }

    function failed(error) {
      writing = false;
      console.error("fuwarika: the saves could not be written to IndexedDB:", error);
      onWriteFailed();
      if (queued) write();
      else idle();
    }

    function idle() {
      for (const fn of whenIdle.splice(0)) fn();
    }

    // ---- one tab at a time ----
    let channel = null;
    let holding = false;

    // Resolves true when this tab may run the game (with `take`, after taking it
    // from the tab that has it), false when another tab has it. A page just closed
    // or reloaded lets its lock go a moment after the next page starts, so a tab
    // waits a second for the lock before it says the game is open elsewhere.
    function claim(take = false) {
      if (navigator.locks && navigator.locks.request) {
        return new Promise((resolve) => {
          let options = { steal: true };
          let timer = 0;
          if (!take) {
            const wait = new AbortController();
            timer = setTimeout(() => wait.abort(), 1000);
            options = { signal: wait.signal };
          }
          navigator.locks.request(LOCK, options, () => {
            clearTimeout(timer);
            holding = true;
            resolve(true);
            return new Promise(() => {});  // held until the page goes or another takes it
          }).catch((e) => {
            if (!holding) resolve(false);  // not ours within the second: another tab has it
            else if (e.name === "AbortError") lose();
          });
        });
      }
      if (!window.BroadcastChannel) return Promise.resolve(true);
      listen();
      return new Promise((resolve) => {
        if (take) {
          channel.postMessage("take");
          holding = true;
          setTimeout(() => resolve(true), 100);  // the other page stops first
          return;
        }
        const ask = { answered: false };
        asking = ask;
        channel.postMessage("who");
        channel.postMessage("who:" + me);
        setTimeout(() => {
          asking = null;
          holding = !ask.answered;
          resolve(holding);
        }, 250);
      });
    }

    // Where locks are missing: a tab asks "who" and waits a moment, and the tab
    // running the game answers "here". Tabs asking at once (a browser restoring
    // its tabs) would each hear no answer and both run, so each also sends a
    // random number with its ask: the lowest runs, and answers the others' asks
    // to them alone ("here:N"; an answer to all would stop the lowest too).
    const me = crypto.getRandomValues(new Uint32Array(1))[0];
    let asking = null;  // { answered } while this tab waits for an answer
    function listen() {
      if (channel) return;
      channel = new BroadcastChannel(LOCK);
      channel.onmessage = ({ data }) => {
        if (typeof data !== "string") return;
        if (data === "who") {
          if (holding) channel.postMessage("here");
        } else if (data === "take") {
          if (holding) lose();
          else if (asking) asking.answered = true;  // it runs there now
        } else if (data === "here" || data === "here:" + me) {
          if (asking) asking.answered = true;
        } else if (data.startsWith("who:") && asking) {
          const theirs = Number(data.slice(4));
          if (theirs < me) asking.answered = true;
          else if (theirs > me) channel.postMessage("here:" + theirs);
        }
      };
    }

    function lose() {
      holding = false;
      stopped = true;
      onLost();
    }

    return {
      read,
      save,
      claim,
      // The saves are all in IndexedDB (no write under way or waiting).
      idle: () => !writing && !queued,
      afterSaves(fn) {
        if (writing || queued) whenIdle.push(fn);
        else fn();
      },
      available: () => db !== null,
      stop() {
        stopped = true;
      },
      times,
    };
  },
};
