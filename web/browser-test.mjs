// Plays the web build in headless Chromium over the DevTools protocol and checks what the page prints.
//   1. ?stage=11&input=replay:11&dump=1 plays stage 11's replay: the dump must show "Clear" loaded and
//      "Progress" 12, the same scenes at the same frames and the same records as the desktop build's run of
//      that replay (REPLAY.json), and the console must hold no error.
//   2. The page as a player opens it (a tap to start): the title world is screenshotted and compared with the
//      desktop build's picture of the same world (TITLE.png); the page at a phone's size is saved too.
//   3. The stage editor (?scene=Edit) must look as the desktop build draws it (EDITOR.png).
// Usage: node --experimental-websocket web/browser-test.mjs URL OUT_DIR TITLE.png REPLAY.json EDITOR.png
// Prints "web: N passed, M failed" and exits non-zero on a failure.
import { spawn } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

const [url, outDir, referencePath, replayPath, editorPath] = process.argv.slice(2);
if (!url || !outDir || !referencePath || !replayPath || !editorPath) {
  console.error("usage: browser-test.mjs URL OUT_DIR TITLE.png REPLAY.json EDITOR.png");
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

function finish(code) {
  browser.kill("SIGKILL");
  try { rmSync(profile, { recursive: true, force: true }); } catch {}
  console.log(`web: ${passed} passed, ${failed} failed`);
  process.exit(code ?? (failed ? 1 : 0));
}
const deadline = setTimeout(() => { check(false, "the browser test finished within 240 s"); finish(1); }, 240000);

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
async function openPage(width, height, mobile) {
  const { browserContextId } = await send("Target.createBrowserContext");
  const { targetId } = await send("Target.createTarget", { url: "about:blank", browserContextId });
  const { sessionId } = await send("Target.attachToTarget", { targetId, flatten: true });
  const page = { sessionId, console: [], errors: [] };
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
  await s("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: mobile ? 2 : 1, mobile });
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
} catch (e) {
  check(false, "the browser test ran", e.stack || String(e));
}
clearTimeout(deadline);
finish();
