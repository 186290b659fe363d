// Plays the web build in headless Chromium over the DevTools protocol and checks what the page prints.
//   1. ?stage=11&input=replay:11&dump=1 plays stage 11's replay: the dump must show "Clear" loaded and
//      "Progress" 12, the same scenes at the same frames and the same records as the desktop build's run of
//      that replay (REPLAY.json), and the console must hold no error.
//   2. The page as a player opens it (a tap to start): the title world is screenshotted and compared with the
//      desktop build's picture of the same world (TITLE.png); the page at a phone's size is saved too.
//   3. The stage editor (?scene=Edit) must look as the desktop build draws it (EDITOR.png).
//   4. The page as a phone keeps it: two tabs of one profile never lose saved progress; turning the phone
//      upright pauses; a first visit (throttled as a phone on 4G) shows the load bar, transfers at most 2.0 MB
//      compressed and cached as it should be, and a reload with the server gone plays from the offline copy.
//   The day's stage: the page's Web Worker runs the game's --generate and must write the desktop's bytes
//      (SWAPSHOT_DAY_REFERENCE: "DAY KINDS FILE"), and the stage select's Today hole gets it that way.
//   5. What a failure says: a missing or truncated file, no WebAssembly, a game that stopped, no script.
// With SWAPSHOT_WEB_MEASURE=N it only measures the phone's first visit N times each way up (the README's figures).
// Usage: node --experimental-websocket web/browser-test.mjs URL OUT_DIR TITLE.png REPLAY.json EDITOR.png SITE_DIR
//   (SITE_DIR, the built page, is served again by the test itself for the visits whose server it watches.)
// Prints "web: N passed, M failed" and exits non-zero on a failure.
import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

const [url, outDir, referencePath, replayPath, editorPath, siteDir] = process.argv.slice(2);
if (!url || !outDir || !referencePath || !replayPath || !editorPath || !siteDir) {
  console.error("usage: browser-test.mjs URL OUT_DIR TITLE.png REPLAY.json EDITOR.png SITE_DIR");
  process.exit(2);
}
const desktop = JSON.parse(readFileSync(replayPath, "utf8"));

const profile = mkdtempSync(join(tmpdir(), "swapshot-chromium-"));
const flags = [
  "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
  "--no-default-browser-check", `--user-data-dir=${profile}`, "--remote-debugging-port=0", "about:blank",
];
if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");
const browser = spawn(process.env.CHROMIUM || "chromium", flags, { stdio: ["ignore", "ignore", "pipe"] });

let passed = 0, failed = 0;
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  const shown = detail && (!ok || detail.length < 200) ? ": " + detail : "";
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${shown}`);
}

const servers = [];
function finish(code) {
  for (const server of servers) server.stop();
  browser.kill("SIGKILL");
  try { rmSync(profile, { recursive: true, force: true }); } catch {}
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(code ?? (failed ? 1 : 0));
}
const deadline = setTimeout(() => { check(false, "the browser test finished within 480 s"); finish(1); }, 480000);

// ---- the DevTools connection
const endpoint = await new Promise((resolve, reject) => {
  let text = "";
  browser.stderr.on("data", (chunk) => {
    text += chunk;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
    if (m) resolve(m[1]);
  });
  browser.on("exit", (code) => reject(new Error(`chromium exited (${code}): ${text.slice(-2000)}`)));
}).catch((e) => { console.error(e.message); finish(1); });

const socket = new WebSocket(endpoint);
await new Promise((resolve) => socket.addEventListener("open", resolve, { once: true }));
let nextId = 1;
const pending = new Map();
const listeners = [];
socket.addEventListener("message", (event) => {
  const msg = JSON.parse(event.data);
  if (msg.id && pending.has(msg.id)) {
    const { resolve, reject } = pending.get(msg.id);
    pending.delete(msg.id);
    if (msg.error) reject(new Error(`${msg.error.message} ${msg.error.data || ""}`));
    else resolve(msg.result);
  } else if (msg.method) {
    for (const l of listeners) l(msg);
  }
});
function send(method, params = {}, sessionId) {
  const id = nextId++;
  socket.send(JSON.stringify({ id, method, params, sessionId }));
  return new Promise((resolve, reject) => pending.set(id, { resolve, reject }));
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page in a fresh browser context (its own storage) at the given size, with its console collected.
// A page of an existing context shares its storage (another tab of the same browser profile).
async function openPage(width, height, mobile, context) {
  const browserContextId = context || (await send("Target.createBrowserContext")).browserContextId;
  const { targetId } = await send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  const page = { sessionId, targetId, browserContextId, console: [], errors: [] };
  listeners.push((msg) => {
    if (msg.sessionId !== sessionId) return;
    if (msg.method === "Runtime.consoleAPICalled") {
      const text = msg.params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || "")).join(" ");
      page.console.push(text);
      if (msg.params.type === "error" || msg.params.type === "assert") page.errors.push(text);
    } else if (msg.method === "Runtime.exceptionThrown") {
      const d = msg.params.exceptionDetails;
      page.errors.push(d.exception ? d.exception.description : d.text);
    } else if (msg.method === "Log.entryAdded" && msg.params.entry.level === "error") {
      page.errors.push(msg.params.entry.text + (msg.params.entry.url ? " " + msg.params.entry.url : ""));
    }
  });
  const s = (method, params) => send(method, params, sessionId);
  await s("Runtime.enable");
  await s("Log.enable");
  await s("Page.enable");
  await s("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: mobile ? 3 : 1, mobile });
  if (mobile) await s("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  page.send = s;
  return page;
}

async function waitFor(condition, ms) {
  for (const end = Date.now() + ms; Date.now() < end; await sleep(100)) if (condition()) return true;
  return condition();
}

// Waits for the dump a scripted run prints line by line, and reads it; null (with a failed check) without one.
async function readDump(page) {
  const complete = () => {
    const start = page.console.indexOf("{");
    return start >= 0 && page.console.indexOf("}", start) > start;
  };
  if (!(await waitFor(complete, 120000))) {
    check(false, "a scripted run printed its dump to the console", page.console.slice(-5).join(" | "));
    return null;
  }
  const start = page.console.indexOf("{");
  try {
    return JSON.parse(page.console.slice(start, page.console.indexOf("}", start) + 1).join("\n"));
  } catch (e) {
    check(false, "the dump is JSON", e.message);
    return null;
  }
}

// Waits for the page's "Tap to start".
async function tapReady(page) {
  for (const end = Date.now() + 60000; Date.now() < end; await sleep(200)) {
    const r = await page.send("Runtime.evaluate", { expression: "document.getElementById('status').textContent" });
    if (r.result.value === "Tap to start") return true;
  }
  return false;
}


// Evaluates an expression in a page (awaiting a promise it gives) and returns its value.
async function evaluateIn(page, expression) {
  const r = await page.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.text}`);
  return r.result.value;
}
const pageState = (page) => evaluateIn(page, "JSON.stringify({ state: document.body.dataset.state || '', " +
  "classes: document.getElementById('start').className, status: document.getElementById('status').textContent, " +
  "retry: getComputedStyle(document.getElementById('retry')).display, " +
  "z: getComputedStyle(document.getElementById('start')).zIndex, " +
  "shown: getComputedStyle(document.getElementById('start')).display })").then(JSON.parse, () => null);

// A server of the built page of the test's own, whose log of bytes sent says what a visit transfers.
async function startServer() {
  const log = join(profile, `server-${Date.now()}.log`);
  const serve = fileURLToPath(new URL("serve.py", import.meta.url));
  const child = spawn("/usr/bin/python3", [serve, siteDir, "0", "--log", log], { stdio: ["ignore", "pipe", "inherit"] });
  const address = await new Promise((resolve, reject) => {
    child.stdout.once("data", (chunk) => resolve(String(chunk).trim()));
    child.once("exit", (code) => reject(new Error(`the page server exited (${code})`)));
  });
  const sent = () => (existsSync(log) ? readFileSync(log, "utf8") : "").split("\n").filter(Boolean)
    .map((line) => ({ path: line.split(" ")[0], bytes: Number(line.split(" ")[1]) }));
  const server = { address, sent, stop: () => child.kill("SIGKILL") };
  servers.push(server);
  return server;
}


// A first visit as a phone: CPU four times slower and a 4G-like network ("Fast 4G": 60 ms, 9 Mbit/s down,
// 1.5 Mbit/s up). Samples the load bar until "Tap to start", taps, waits for the offline copy, and returns what
// the visit took: the bar's values, the response headers, the bytes the server sent, the times.
const phoneNetwork = { offline: false, latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 };
async function phoneVisit(page, server) {
  const headers = {};
  listeners.push((msg) => {
    if (msg.sessionId === page.sessionId && msg.method === "Network.responseReceived")
      headers[msg.params.response.url] = Object.fromEntries(Object.entries(msg.params.response.headers)
        .map(([k, v]) => [k.toLowerCase(), v]));
  });
  await page.send("Network.enable");
  await page.send("Network.emulateNetworkConditions", phoneNetwork);
  await page.send("Emulation.setCPUThrottlingRate", { rate: 4 });
  const before = server.sent().length;
  await page.send("Page.navigate", { url: server.address });
  const bar = [];
  let ready = false;
  for (const end = Date.now() + 90000; Date.now() < end && !ready; await sleep(50)) {
    // Until the page has its elements (or while it navigates) there is nothing to read.
    const v = JSON.parse(await evaluateIn(page, "JSON.stringify([document.getElementById('bar').getAttribute('aria-valuenow'), " +
      "document.getElementById('status').textContent])").catch(() => "[null, null]"));
    if (v[0] === null) continue;
    if (bar[bar.length - 1] !== Number(v[0])) bar.push(Number(v[0]));
    ready = v[1] === "Tap to start";
  }
  const box = JSON.parse(await evaluateIn(page, "JSON.stringify([innerWidth, innerHeight])"));
  await page.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: box[0] / 2, y: box[1] * 0.7 }] });
  await page.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  let timing = {};
  for (let i = 0; i < 100 && !timing.firstFrame; i++, await sleep(50)) timing = JSON.parse(await evaluateIn(page, "JSON.stringify(swapshotTiming)"));
  const cached = await evaluateIn(page, "navigator.serviceWorker.ready.then(() => caches.keys()).then((keys) => " +
    "Promise.all(keys.filter((k) => k.startsWith('swapshot-')).map((k) => caches.open(k).then((c) => c.keys()))))" +
    ".then((lists) => lists.length === 1 ? lists[0].length : -lists.length)");
  await sleep(500);
  const bytes = server.sent().slice(before).reduce((sum, r) => sum + r.bytes, 0);
  await page.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  return { ready, bar, headers, cached, bytes, timing, readyMs: timing.ready || NaN, tapToFrame: timing.firstFrame - timing.tap };
}

// ---- PNG decoding (8-bit RGB/RGBA, as Chromium and SDL_image write them), for comparing pictures
function decodePng(buffer) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos);
    const type = buffer.toString("ascii", pos + 4, pos + 8);
    const data = buffer.subarray(pos + 8, pos + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || (data[9] !== 2 && data[9] !== 6) || data[12] !== 0) throw new Error("unsupported PNG");
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") idat.push(data);
    pos += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; x++) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (v + p) & 255;
    }
  }
  return { width, height, channels, pixels };
}

// The mean colour of each cell of a COLS x ROWS grid over the picture.
function cells(png, cols, rows) {
  const out = [];
  for (let r = 0; r < rows; r++)
    for (let c = 0; c < cols; c++) {
      const sum = [0, 0, 0];
      let n = 0;
      for (let y = Math.floor((r * png.height) / rows); y < Math.floor(((r + 1) * png.height) / rows); y++)
        for (let x = Math.floor((c * png.width) / cols); x < Math.floor(((c + 1) * png.width) / cols); x++) {
          const i = (y * png.width + x) * png.channels;
          for (let k = 0; k < 3; k++) sum[k] += png.pixels[i + k];
          n++;
        }
      out.push(sum.map((v) => v / Math.max(1, n)));
    }
  return out;
}

// Compares a page's screenshot with the desktop build's picture on a 32 x 18 grid of mean colours: every cell
// near the desktop's, and above all the cells where the desktop draws something, not only the background, so a
// blank, black or wrong picture fails.
function compare(picture, desktopPath) {
  const got = cells(decodePng(picture), 32, 18), want = cells(decodePng(readFileSync(desktopPath)), 32, 18);
  const near = (i) => got[i].every((v, k) => Math.abs(v - want[i][k]) < 40);
  const background = want.map((c) => c[0] + c[1] + c[2]).sort((a, b) => a - b)[want.length >> 1];
  const drawn = want.map((c, i) => i).filter((i) => Math.abs(want[i][0] + want[i][1] + want[i][2] - background) > 45);
  const nearAll = want.filter((c, i) => near(i)).length / want.length;
  const nearDrawn = drawn.filter(near).length / Math.max(1, drawn.length);
  return { ok: nearAll >= 0.9 && nearDrawn >= 0.75 && drawn.length >= 10,
    detail: `${(nearAll * 100).toFixed(0)}% of all cells and ${(nearDrawn * 100).toFixed(0)}% of ${drawn.length} ` +
      `drawn cells match (pictures in ${outDir})` };
}

try {
  await send("Target.setDiscoverTargets", { discover: false });

  // SWAPSHOT_WEB_MEASURE=N: only the phone's first visit, N times each way up, its figures printed.
  const repeats = Number(process.env.SWAPSHOT_WEB_MEASURE || 0);
  if (repeats > 0) {
    const server = await startServer();
    const stats = (values) => {
      // Upright, the turn cover lies over the start cover: there is no tap to time.
      if (values.some(Number.isNaN)) return "none (upright, the turn cover takes the tap)";
      const sorted = [...values].sort((a, b) => a - b);
      return `median ${sorted[sorted.length >> 1].toFixed(0)}, ${sorted[0].toFixed(0)}–${sorted[sorted.length - 1].toFixed(0)}`;
    };
    for (const [width, height] of [[390, 844], [844, 390]]) {
      const ready = [], start = [], bytes = [];
      for (let i = 0; i < repeats; i++) {
        const page = await openPage(width, height, true);
        const visit = await phoneVisit(page, server);
        ready.push(visit.readyMs);
        start.push(visit.tapToFrame);
        bytes.push(visit.bytes);
        await send("Target.closeTarget", { targetId: page.targetId });
      }
      console.log(`phone ${width}x${height}, ${repeats} first visits: "Tap to start" at ms ${stats(ready)}; ` +
        `tap to first frame ms ${stats(start)}; bytes ${stats(bytes)}`);
    }
    clearTimeout(deadline);
    finish(0);
  }

  // 1. A stage played to its clear hole by its replay, the dump read from the console.
  const run = await openPage(1280, 720, false);
  await run.send("Page.navigate", { url: `${url}?stage=11&input=replay:11&dump=1` });
  const dump = await readDump(run);
  if (dump) {
    const scenes = JSON.stringify(dump.scenesLoaded);
    check((dump.scenesLoaded || []).some((s) => s.name === "Clear"), 'the dump shows "Clear" loaded', scenes);
    check(dump.prefs && dump.prefs.Progress === 12, 'the dump shows "Progress" 12', JSON.stringify(dump.prefs));
    // The page's loop steps the same frames as the desktop's: the same scenes open at the same frames.
    check(scenes === JSON.stringify(desktop.scenesLoaded), "the scenes open at the desktop run's frames",
      `page ${scenes}, desktop ${JSON.stringify(desktop.scenesLoaded)}`);
    const records = (p) => JSON.stringify([p.BestTime11, p.FewestShots11]);
    check(dump.prefs && records(dump.prefs) === records(desktop.prefs), "the records are the desktop run's",
      `page ${records(dump.prefs || {})}, desktop ${records(desktop.prefs)}`);
  }
  await sleep(1000);
  check(run.errors.length === 0, "the scripted run left no console error", run.errors.join(" | "));
  // The run ends as the game's own exit(0), with nothing after it: no trap, no failure shown.
  const endState = await run.send("Runtime.evaluate", { expression:
    "JSON.stringify({ state: document.body.dataset.state || '', cover: document.getElementById('start').style.display, " +
    "status: document.getElementById('status').textContent })" });
  const ended = JSON.parse(endState.result.value);
  check(ended.state === "ended" && ended.cover === "none", "the scripted run ends cleanly, the page showing no failure",
    endState.result.value);

  // The same browser again, with an input script written into the address: the progress is still there.
  run.console.length = 0;
  await run.send("Page.navigate", { url: `${url}?input=${encodeURIComponent("# just look\n5 quit\n")}&dump=1` });
  const again = await readDump(run);
  check(again && again.prefs && again.prefs.Progress === 12 && again.frame <= 5,
    "a reload keeps the progress, and an address input script runs", again && JSON.stringify(again.prefs));

  // A share code in the address (?code=, with &scene=Edit to edit): the same stage as the desktop build
  // builds from it, object for object, after the same five frames (scripts/web-test makes the references).
  if (process.env.SWAPSHOT_SHARE_CODE) {
    const [playRef, editRef] = process.env.SWAPSHOT_SHARE_REFERENCES.split(":");
    const objects = (d) => JSON.stringify((d.objects || []).map((o) => [o.path, Math.round(o.x * 1000), Math.round(o.y * 1000)]));
    for (const [scene, refPath] of [["", playRef], ["&scene=Edit", editRef]]) {
      const ref = JSON.parse(readFileSync(refPath, "utf8"));
      run.console.length = 0;
      await run.send("Page.navigate", { url: `${url}?code=${process.env.SWAPSHOT_SHARE_CODE}${scene}` +
        `&input=${encodeURIComponent("5 quit\n")}&dump=1` });
      const d = await readDump(run);
      check(d && d.scene === ref.scene && d.frame === ref.frame && objects(d) === objects(ref),
        `a share code${scene ? " in the editor" : ""} builds the desktop's stage`,
        d ? `page ${d.scene} ${d.frame} (${(d.objects || []).length} objects), desktop ${ref.scene} ${ref.frame} ` +
          `(${ref.objects.length} objects)` : "no dump");
    }
  }

  // A stage saved in the page's editor (its "Save", tapped by the script) is kept in the page's storage: the next
  // visit's stage select, six taps on its next control from set 1, shows it as the one hole of My stages.
  if (process.env.SWAPSHOT_MY_STAGE_CODE) {
    run.console.length = 0;
    await run.send("Page.navigate", { url: `${url}?code=${process.env.SWAPSHOT_MY_STAGE_CODE}&scene=Edit` +
      `&input=${encodeURIComponent("20 tap 1239 541\n40 quit\n")}&dump=1` });
    const saved = await readDump(run);
    check(saved && saved.savedStages && "share code.txt" in saved.savedStages, "the page's editor saves a stage",
      saved ? JSON.stringify(Object.keys(saved.savedStages || {})) : "no dump");
    await sleep(1000);
    let taps = "";
    for (let i = 1; i <= 6; i++) taps += `${i * 10} tap 192 662\n`;
    run.console.length = 0;
    await run.send("Page.navigate", { url: `${url}?scene=Menu&input=${encodeURIComponent(taps + "90 quit\n")}&dump=1` });
    const mine = await readDump(run);
    const holes = ((mine && mine.objects) || []).filter((o) => (o.components || []).includes("StageSelectHole"));
    check(mine && mine.scene === "Menu" && holes.length === 1, "a stage saved in the page is a hole of My stages " +
      "on the next visit", mine ? `${mine.scene}, ${holes.length} holes` : "no dump");
  }

  // The day's stage. The page makes it with the same game run in a Web Worker (a page starts no process and the
  // game has no threads): byte for byte what the desktop's --generate writes for the day and the kinds.
  if (process.env.SWAPSHOT_DAY_REFERENCE) {
    const [day, kinds, referenceFile] = process.env.SWAPSHOT_DAY_REFERENCE.split(" ");
    const reference = readFileSync(referenceFile, "utf8");
    const gen = await openPage(1280, 720, false);
    await gen.send("Page.navigate", { url });
    if (await tapReady(gen)) {
      const args = ["--assets", "/assets", "--generate", "--seed", day, "--kinds", kinds, "--out", "/tmp/generated.txt",
        "--threads", "0"];
      const made = JSON.parse(await evaluateIn(gen, `new Promise((resolve) => {
        const w = Module.swapshotWorkers, id = w.start(${JSON.stringify(args)}), began = performance.now();
        const t = setInterval(() => {
          const status = w.poll(id);
          if (status === -1000) return;
          clearInterval(t);
          resolve(JSON.stringify({ status, output: w.take(id, 0), produced: w.take(id, 1), ms: performance.now() - began }));
          w.stop(id);
        }, 50);
      })`));
      console.log(`web: the page's worker made seed ${day} (${kinds}) in ${Math.round(made.ms)} ms:\n${made.produced}`);
      check(made.status === 0 && made.produced === reference,
        "the page's generator writes the desktop's stage byte for byte", made.status + " " + made.output.trim());
    } else {
      check(false, 'the generator page loads to "Tap to start"');
    }
    check(gen.errors.length === 0, "the page's generator left no console error", gen.errors.join(" | "));

    // The game's own way to it: set 1 cleared (the replays of 1-2 to 1-5 after 1-1's above), the stage select's
    // Today hole asks the page for the day's stage while its frames go on at the display's pace.
    for (const id of [12, 13, 14, 15]) {
      run.console.length = 0;
      await run.send("Page.navigate", { url: `${url}?stage=${id}&input=replay:${id}&dump=1` });
      await readDump(run);
    }
    run.console.length = 0;
    await run.send("Page.navigate", { url: `${url}?scene=Menu&today=${day}&window=1` +
      `&input=${encodeURIComponent("600 quit\n")}&dump=1` });
    const menu = await readDump(run);
    const made = ((menu && menu.log) || []).find((line) => line.startsWith(`Today's stage ${day} ${kinds}: made`));
    check(menu && menu.prefs.Progress === 21 && made && menu.prefs.TodayStage === `${day} ${kinds}` &&
      menu.prefs.ParToday > 0, "the stage select's Today hole gets the day's stage from the page's worker",
      menu ? `${made || "not made"}; ${JSON.stringify(menu.prefs)}` : "no dump");
    const beside = JSON.parse(await evaluateIn(run,
      "JSON.stringify([swapshotTiming.framesBesideWorker || 0, swapshotTiming.longestGapBesideWorker || 0])"));
    console.log(`web: ${beside[0]} of the game's frames went on while the worker made the stage, the longest gap ` +
      `between two of them ${Math.round(beside[1])} ms`);
    // Again: now the page's data folder keeps the day's stage, and no worker is started.
    run.console.length = 0;
    await run.send("Page.navigate", { url: `${url}?scene=Menu&today=${day}&window=1` +
      `&input=${encodeURIComponent("600 quit\n")}&dump=1` });
    const kept = await readDump(run);
    const log = (kept && kept.log) || [];
    check(kept && kept.prefs.TodayStage === `${day} ${kinds}` && !log.some((line) => line.startsWith("Today's stage")),
      "the next visit plays the day's stage the page's data folder keeps", kept ? JSON.stringify(log) : "no dump");
  }

  // 2. The title world as a player opens the page: a tap to start, then the game's own picture.
  const play = await openPage(1280, 720, false);
  await play.send("Page.navigate", { url });
  const readyToTap = await tapReady(play);
  check(readyToTap, 'the page loads to "Tap to start"');
  for (const type of ["mousePressed", "mouseReleased"])
    await play.send("Input.dispatchMouseEvent", { type, x: 640, y: 500, button: "left", clickCount: 1 });
  await sleep(4000);
  const shot = await play.send("Page.captureScreenshot", { format: "png" });
  const picture = Buffer.from(shot.data, "base64");
  writeFileSync(join(outDir, "title-1280x720.png"), picture);
  const title = compare(picture, referencePath);
  check(title.ok, "the title world looks as on the desktop", title.detail);
  check(play.errors.length === 0, "the title world left no console error", play.errors.join(" | "));
  const fullButton = "getComputedStyle(document.getElementById('full')).display";
  const full = await play.send("Runtime.evaluate", { expression: fullButton });
  check(full.result.value === "none", "a 16:9 page has no full-screen button over the picture", full.result.value);

  // The stage editor (Dear ImGui over the world), as the desktop build draws it.
  const edit = await openPage(1280, 720, false);
  await edit.send("Page.navigate", { url: `${url}?scene=Edit` });
  check(await tapReady(edit), 'the editor page loads to "Tap to start"');
  for (const type of ["mousePressed", "mouseReleased"])
    await edit.send("Input.dispatchMouseEvent", { type, x: 640, y: 700, button: "left", clickCount: 1 });
  await sleep(3000);
  const editorShot = Buffer.from((await edit.send("Page.captureScreenshot", { format: "png" })).data, "base64");
  writeFileSync(join(outDir, "editor-1280x720.png"), editorShot);
  const editor = compare(editorShot, editorPath);
  check(editor.ok, "the stage editor looks as on the desktop", editor.detail);
  check(edit.errors.length === 0, "the stage editor left no console error", edit.errors.join(" | "));

  // The page on a phone held sideways, for looking at.
  const phone = await openPage(844, 390, true);
  await phone.send("Page.navigate", { url });
  check(await tapReady(phone), 'the phone page loads to "Tap to start"');
  await phone.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 422, y: 300 }] });
  await phone.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(3000);
  // A second finger while the first is down: the game follows the first one only.
  const fingers = [{ x: 600, y: 200, id: 1 }, { x: 300, y: 250, id: 2 }];
  await phone.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [fingers[0]] });
  await phone.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers });
  await phone.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [fingers[0], { ...fingers[1], x: 350 }] });
  await phone.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [fingers[0]] });
  await phone.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(1000);
  // The page shows its cover again if the game stopped.
  const cover = await phone.send("Runtime.evaluate", { expression: "document.getElementById('start').style.display" });
  check(cover.result.value === "none" && phone.errors.length === 0,
    "two fingers at once leave the game running, with no console error", phone.errors.join(" | "));
  const phoneFull = await phone.send("Runtime.evaluate", { expression: fullButton });
  check(phoneFull.result.value === "block", "a phone page has the full-screen button beside the picture",
    phoneFull.result.value);
  const phoneShot = await phone.send("Page.captureScreenshot", { format: "png" });
  writeFileSync(join(outDir, "phone-844x390.png"), Buffer.from(phoneShot.data, "base64"));

  // The ending's name request on a phone: the game's field has the page's text box over it, a tap on it gives
  // the box the focus (which is what opens a phone's keyboard), and what is typed there is the name the game keeps.
  const ending = await openPage(844, 390, true);
  await ending.send("Page.navigate", { url: `${url}?scene=Message` });
  check(await tapReady(ending), 'the ending page loads to "Tap to start"');
  const touch = async (x, y) => {
    await ending.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await ending.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const evaluate = async (expression) => (await ending.send("Runtime.evaluate", { expression })).result.value;
  await touch(422, 300);
  const boxShown = "getComputedStyle(document.getElementById('field')).display === 'block'";
  // Each message answers a tap once its animation has finished: tap until the name is asked for.
  let asked = false;
  for (let i = 0; i < 20 && !asked; i++) {
    await sleep(1000);
    asked = await evaluate(boxShown);
    if (!asked) await touch(422, 40);
  }
  check(asked, "the name request lays a text box over the game's field");
  if (asked) {
    const box = JSON.parse(await evaluate("JSON.stringify(document.getElementById('field').getBoundingClientRect())"));
    await touch(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(300);
    check((await evaluate("document.activeElement.id")) === "field", "a tap on the field focuses the text box");
    await ending.send("Input.insertText", { text: "ゆうしゃ" });
    await sleep(500);
    const fieldShot = await ending.send("Page.captureScreenshot", { format: "png" });
    writeFileSync(join(outDir, "phone-name-844x390.png"), Buffer.from(fieldShot.data, "base64"));
    for (const type of ["keyDown", "keyUp"])
      await ending.send("Input.dispatchKeyEvent", { type, key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 });
    const prefs = "(() => { try { return FS.readFile('/persist/swapshot/prefs.json', { encoding: 'utf8' }); } " +
      "catch (e) { return ''; } })()";
    let kept = "";
    for (let i = 0; i < 30 && !(kept.includes("ゆうしゃ") && !(await evaluate(boxShown))); i++) {
      await sleep(200);
      kept = await evaluate(prefs);
    }
    check(kept.includes('"PlayerName"') && kept.includes("ゆうしゃ"), "the name typed in the box is the one kept", kept);
    check(!(await evaluate(boxShown)), "the accepted name takes the text box away");
  }
  check(ending.errors.length === 0, "the ending page left no console error", ending.errors.join(" | "));

  // Held upright, the phone is asked to turn.
  const upright = await openPage(390, 844, true);
  await upright.send("Page.navigate", { url });
  check(await tapReady(upright), 'the upright phone page loads to "Tap to start"');
  const hint = await upright.send("Runtime.evaluate", { expression: "getComputedStyle(document.getElementById('turn')).display" });
  check(hint.result.value === "flex", "an upright phone is asked to turn sideways", hint.result.value);
  const uprightShot = await upright.send("Page.captureScreenshot", { format: "png" });
  writeFileSync(join(outDir, "phone-upright-390x844.png"), Buffer.from(uprightShot.data, "base64"));

  // ---- 4. The page as a phone keeps it.
  // Two tabs of one profile: the first plays at the title; a second opened beside it clears stage 11. The first
  // must hand the saves over and stop, its later save request must write nothing, and a third tab must find the
  // clear kept. (Each tab once copied its own folder over the shared one, wiping what the other had saved.)
  const first = await openPage(1280, 720, false);
  await first.send("Page.navigate", { url });
  check(await tapReady(first), 'the first of two tabs loads to "Tap to start"');
  for (const type of ["mousePressed", "mouseReleased"])
    await first.send("Input.dispatchMouseEvent", { type, x: 640, y: 500, button: "left", clickCount: 1 });
  await sleep(1000);
  const second = await openPage(1280, 720, false, first.browserContextId);
  await second.send("Page.navigate", { url: `${url}?stage=11&input=replay:11&dump=1` });
  const secondDump = await readDump(second);
  check(secondDump && secondDump.prefs && secondDump.prefs.Progress === 12, "a second tab clears stage 11 and saves it",
    secondDump && JSON.stringify(secondDump.prefs));
  const handed = await pageState(first);
  check(handed.classes.includes("elsewhere") && /another tab/.test(handed.status) && handed.shown === "flex",
    "the first tab hands the saves over, stops and says so", JSON.stringify(handed) + " " + first.console.slice(-5).join(" | "));
  // What once wiped the progress: the second tab closed, the first saving its own older values after that (its
  // copy of the file touched, as a save of the same values does) and storing its folder, as it did after a save
  // or when hidden.
  check(second.errors.length === 0, "the second tab left no console error", second.errors.join(" | "));
  await send("Target.closeTarget", { targetId: second.targetId });
  await sleep(500);
  await evaluateIn(first, "(() => { const p = '/persist/swapshot/prefs.json'; " +
    "try { FS.utime(p, Date.now(), Date.now()); } catch (e) {} Module.swapshotSync(); return 1; })()");
  await sleep(1500);
  const third = await openPage(1280, 720, false, first.browserContextId);
  await third.send("Page.navigate", { url: `${url}?input=${encodeURIComponent("5 quit\n")}&dump=1` });
  const thirdDump = await readDump(third);
  check(thirdDump && thirdDump.prefs && thirdDump.prefs.Progress === 12, "a third tab finds the second tab's clear kept",
    thirdDump && JSON.stringify(thirdDump.prefs));
  check(third.errors.length === 0, "the third tab left no console error", third.errors.join(" | "));

  // Turning the phone upright pauses the game behind the turn cover, as losing the focus does: a stage played in
  // the page's window for 360 frames, upright from about the first second to the third, moves the world only
  // until it was turned (the pause panel is open after). It once ran on unseen behind the cover.
  const turning = await openPage(844, 390, true);
  await turning.send("Page.navigate", { url: `${url}?stage=11&input=${encodeURIComponent("360 quit\n")}&window=1&dump=1` });
  await sleep(1000);
  await turning.send("Emulation.setDeviceMetricsOverride", { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
  await sleep(2000);
  await turning.send("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 3, mobile: true });
  const turnedDump = await readDump(turning);
  check(turnedDump && turnedDump.frame < 300, "turning the phone upright pauses the game",
    turnedDump && `the world ran ${turnedDump.frame} of 360 frames`);

  // A first visit as a phone on 4G: the load bar fills, the files come compressed, named by their contents and
  // kept long (the page itself checked every visit), and all of it, the offline copy included, is at most 2.0 MB.
  const server = await startServer();
  const phone4g = await openPage(844, 390, true);
  const visit = await phoneVisit(phone4g, server);
  check(visit.ready, 'the phone page loads to "Tap to start" on a 4G-like network');
  const rising = visit.bar.every((v, i) => i === 0 || v >= visit.bar[i - 1]);
  check(rising && visit.bar.some((v) => v > 0 && v < 100) && visit.bar[visit.bar.length - 1] === 100,
    "the load bar rises with the download to full", visit.bar.join(" "));
  const wasmHeaders = Object.entries(visit.headers).find(([u]) => /index\.[0-9a-f]{12}\.wasm$/.test(u));
  const pageHeaders = visit.headers[server.address] || {};
  check(wasmHeaders && wasmHeaders[1]["content-encoding"] === "br" && /immutable/.test(wasmHeaders[1]["cache-control"]) &&
    pageHeaders["cache-control"] === "no-cache", "the wasm comes as brotli, kept long; the page is checked each visit",
    JSON.stringify({ wasm: wasmHeaders && wasmHeaders[1], page: pageHeaders }));
  check(visit.cached === 7, "the offline copy holds the page and all its files under one version", String(visit.cached));
  check(visit.bytes <= 2000000, "a first visit transfers at most 2.0 MB", `${visit.bytes} bytes`);
  console.log(`     phone 844x390: "Tap to start" at ${visit.readyMs.toFixed(0)} ms, first frame ` +
    `${visit.tapToFrame.toFixed(0)} ms after the tap, ${visit.bytes} bytes ${JSON.stringify(visit.timing)}`);
  // The network cut: the server is gone, and a reload plays all the same from the offline copy.
  server.stop();
  await phone4g.send("Network.emulateNetworkConditions", { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  phone4g.errors.length = 0;
  const reloaded = new Promise((resolve) => listeners.push((msg) => {
    if (msg.sessionId === phone4g.sessionId && msg.method === "Page.loadEventFired") resolve();
  }));
  await phone4g.send("Page.reload", { ignoreCache: false });
  await reloaded;
  check(await tapReady(phone4g), 'with the network cut, a reload loads to "Tap to start"');
  await phone4g.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 422, y: 300 }] });
  await phone4g.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(1500);
  const offline = await pageState(phone4g);
  check(offline.shown === "none" && offline.state !== "failed", "and the game plays offline", JSON.stringify(offline) +
    " " + phone4g.console.slice(-6).join(" | ") + " ERR " + phone4g.errors.join(" | "));

  // ---- 5. Failures say what happened, above the turn cover, with a Retry where one helps.
  const failing = [
    ["a missing wasm", /\.wasm$/, { responseCode: 404 }, /^The download failed: index\.[0-9a-f]+\.wasm: HTTP 404/, true],
    ["a truncated wasm", /\.wasm$/, "half", /^The download failed: index\.[0-9a-f]+\.wasm came incomplete/, true],
    ["a missing data file", /\.data$/, { responseCode: 404 }, /^The download failed: index\.[0-9a-f]+\.data: HTTP 404/, true],
    ["no WebAssembly", null, null, /^This browser cannot run the game: it has no WebAssembly/, false],
  ];
  for (const [what, pattern, answer, message, retry] of failing) {
    const page = await openPage(390, 844, true);
    if (pattern) {
      await page.send("Fetch.enable", { patterns: [{ urlPattern: "*" }] });
      listeners.push(async (msg) => {
        if (msg.sessionId !== page.sessionId || msg.method !== "Fetch.requestPaused") return;
        const { requestId, request } = msg.params;
        const path = new URL(request.url).pathname;
        if (!pattern.test(path)) return page.send("Fetch.continueRequest", { requestId }).catch(() => {});
        if (answer !== "half") return page.send("Fetch.fulfillRequest", { requestId, ...answer, body: "" }).catch(() => {});
        const whole = readFileSync(join(siteDir, path));
        page.send("Fetch.fulfillRequest", { requestId, responseCode: 200, body: whole.subarray(0, whole.length >> 1).toString("base64"),
          responseHeaders: [{ name: "Content-Type", value: "application/wasm" }] }).catch(() => {});
      });
    } else {
      await page.send("Page.addScriptToEvaluateOnNewDocument", { source: "delete window.WebAssembly;" });
    }
    await page.send("Page.navigate", { url });
    let state = null;
    for (let i = 0; i < 100 && !(state && state.state === "failed"); i++, await sleep(100)) state = await pageState(page);
    check(message.test(state.status) && (state.retry !== "none") === retry && Number(state.z) > 3,
      `${what} says so${retry ? ", with Retry," : ""} above the turn cover`, JSON.stringify(state));
  }
  // A game that stops (here its memory wiped under it) says so too, and offers a reload.
  const stopping = await openPage(844, 390, true);
  await stopping.send("Page.navigate", { url });
  await tapReady(stopping);
  await stopping.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 422, y: 300 }] });
  await stopping.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(500);
  await evaluateIn(stopping, "Module.HEAPU8.fill(0), 1");
  let stopped = null;
  for (let i = 0; i < 50 && !(stopped && stopped.state === "failed"); i++, await sleep(100)) stopped = await pageState(stopping);
  check(/^The game stopped/.test(stopped.status) && stopped.shown === "flex" && stopped.retry !== "none",
    "a game that stopped says so, with Retry", JSON.stringify(stopped));
  // Without script: the page says what it needs.
  const noScript = await openPage(844, 390, true);
  await noScript.send("Emulation.setScriptExecutionDisabled", { value: true });
  await noScript.send("Page.navigate", { url });
  await sleep(1000);
  const said = await evaluateIn(noScript, "document.body.innerText");
  check(/needs JavaScript/.test(said), "a page without script says it needs it", said.slice(0, 200));

  // ---- Phone ergonomics: zoom allowed, the start cover a focused button, the status spoken, the canvas named,
  // and every control of the page at least 44 CSS px.
  const ergonomics = await evaluateIn(phone4g, `JSON.stringify({
    zoom: !/user-scalable=no|maximum-scale=1(\\D|$)/.test(document.querySelector('meta[name=viewport]').content),
    cover: document.getElementById('start').getAttribute('role'), live: document.getElementById('status').getAttribute('aria-live'),
    canvas: document.getElementById('canvas').getAttribute('aria-label'),
    small: [...document.querySelectorAll('button')].map((b) => { const s = getComputedStyle(b);
      return [b.id, parseFloat(s.minHeight) || parseFloat(s.height), parseFloat(s.minWidth) || parseFloat(s.width)]; })
      .filter(([, h, w]) => h < 44 || w < 44) })`);
  const ergo = JSON.parse(ergonomics);
  check(ergo.zoom && ergo.cover === "button" && ergo.live === "polite" && ergo.canvas && ergo.small.length === 0,
    "the page allows zoom, names its parts and has no control under 44 CSS px", ergonomics);
} catch (e) {
  check(false, "the browser test ran", e.stack || String(e));
}
clearTimeout(deadline);
finish();
