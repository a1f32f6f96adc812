// The web build in a real browser: Debian's chromium, headless, emulating a phone held sideways
// (touch, 844x390 CSS pixels at a pixel ratio of 3), the site served from 127.0.0.1. Everything is
// done by touch where the game's probe says the object is; what happened is read from the probe
// (scene, speed, the wheel, saved keys), never guessed from pixels.
//
//   node browser_test.mjs [SITE_DIR] [--screenshot FILE.png] [--figures FILE.json]
//
// First run (a fresh profile): the privacy notice accepted by touch, the garage, day level 1,
// the level drawn with the model files, two fingers at once (the pedal held while the other turns
// the wheel) until the car moves.
// Second run (the same profile, the browser started again): the consent is still there; cash from
// rewarded adverts buys a tyre; the browser is closed right after the purchase has been stored,
// started a third time, and the purchase is found.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const option = (name) => {
  const i = args.indexOf(name);
  if (i < 0) return null;
  const v = args[i + 1];
  args.splice(i, 2);
  return v;
};
const screenshotPath = option('--screenshot');
const figuresPath = option('--figures');
const site = path.resolve(args[0] || path.join(here, '..', '..', 'build', 'web'));

function fail(message) {
  throw new Error(message);
}

// Chromium from CARPARK_CHROMIUM, else the first of Debian's names on PATH.
function findChromium() {
  if (process.env.CARPARK_CHROMIUM) return process.env.CARPARK_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const r = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  fail('no chromium found: install Debian\'s chromium or set CARPARK_CHROMIUM');
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

// The site's files, and nothing outside its folder.
function serve(root) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const phone = {
  viewport: { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
             'Chrome/120.0.0.0 Mobile Safari/537.36',
};

async function launch(profile) {
  const flags = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 // WebGL 2 on the software rasteriser, as a machine without a GPU has it.
                 '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                 `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args: flags,
                            ignoreDefaultArgs: ['--disable-extensions'], protocolTimeout: 120000 });
}

// Opens the game on a phone-sized page; resolves once it has drawn its first frame.
async function openGame(browser, url, log) {
  const page = await browser.newPage();
  await page.emulate(phone);
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('page error: ' + e.message));
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.carpark && (window.carpark.firstFrameMs !== null || window.carpark.failure),
                             { timeout: 120000 });
  const failure = await page.evaluate(() => window.carpark.failure);
  if (failure) fail('the game did not start: ' + failure);
  return page;
}

const probe = (page, keys = '') => page.evaluate((k) => window.carpark.probe(k), keys);
const locate = (page, p) => page.evaluate((q) => window.carpark.locate(q), p);

async function until(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last;
  while (Date.now() < end) {
    last = await test();
    if (last) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  const state = await probe(page, 'pricacy,Cash');
  fail(`timed out waiting for ${what}; the game: ${JSON.stringify(state)}`);
}

// A full-screen advert is closed by touching its close button, as a player does.
async function closeAdvert(page) {
  const s = await probe(page);
  if (s.fullscreen === 'none') return false;
  const at = await page.evaluate((c, w, h) => window.carpark.toPage(c.x, c.y, w, h), s.adClose, s.screenWidth,
                                 s.screenHeight);
  await page.touchscreen.tap(at.x, at.y);
  await until(page, 'the advert to close', async () => (await probe(page)).fullscreen === 'none', 10);
  return true;
}

// Waits until PATH is on screen (closing adverts that come up meanwhile), then touches it.
async function tap(page, p, seconds = 30) {
  const at = await until(page, `"${p}" on screen`, async () => {
    await closeAdvert(page);
    const a = await locate(page, p);
    return a && a.active && !(await locate(page, 'LoadingPanel'))?.active ? a : null;
  }, seconds);
  await page.touchscreen.tap(at.x, at.y);
  // The touch reaches the game in its next frame.
  const frames = (await probe(page)).frames;
  await until(page, 'a frame after the touch', async () => (await probe(page)).frames > frames + 1, 10);
}

async function keys(page, names) {
  return (await probe(page, names)).keys;
}

function expectEqual(what, got, want) {
  if (got !== want) fail(`${what}: expected ${JSON.stringify(want)}, got ${JSON.stringify(got)}`);
  console.log(`ok: ${what} = ${JSON.stringify(got)}`);
}

// The first run: consent by touch, garage, day level 1, driving with two fingers.
async function firstRun(browser, url, log, figures) {
  const page = await openGame(browser, url, log);
  figures.firstFrameMs = Math.round(await page.evaluate(() => window.carpark.firstFrameMs));
  expectEqual('the launch scene', (await probe(page)).scene, 0);
  await tap(page, 'StartPrivacy/Accept');
  expectEqual('consent stored', (await keys(page, 'pricacy')).pricacy, 1);
  // The browser starts sound suspended; the first touch has resumed the game's audio context.
  const audio = await page.evaluate(() => window.carpark.audioContexts.map((c) => c.state));
  if (audio.length === 0) fail('the game opened no audio context');
  expectEqual('audio contexts after the first touch', audio.every((st) => st === 'running'), true);
  await until(page, 'the game scene', async () => (await probe(page)).scene === 1, 20);
  await tap(page, 'Play1');
  await tap(page, 'CarSelectionPanel/Play2');
  await tap(page, 'levelBtnPanelday/1');
  await until(page, 'the level', async () => {
    await closeAdvert(page);
    const hud = await locate(page, 'panelGamePlay');
    return hud && hud.active && !(await locate(page, 'LoadingPanel')).active;
  }, 30);
  expectEqual('day level 1 chosen', (await keys(page, 'level')).level, 0);
  // A player looks before touching: the controls have a few frames to come up.
  const shown = (await probe(page)).frames;
  await until(page, 'a few frames of the level', async () => (await probe(page)).frames > shown + 10, 20);
  const still = await probe(page);
  if (!(still.speed < 1)) fail('the car moves before the pedal is touched: ' + still.speed);
  // The level is drawn with the model files (read by the same importer as on the desktop), not
  // with the stand-in meshes a build without it has.
  expectEqual('the page reads model files', still.modelsSupported, true);
  if (!(still.models > 0 && still.modelRenderers > 0))
    fail(`the level draws no model: ${still.models} models read, ${still.modelRenderers} renderers drawing them`);
  console.log(`ok: ${still.models} models read, ${still.modelRenderers} renderers in the level draw them`);
  figures.modelRenderers = still.modelRenderers;

  // Two fingers at once: one holds the pedal, the other turns the wheel by its rim.
  const pedal = await locate(page, 'RaceButton');
  const wheel = await locate(page, 'SteerWheel');
  const gas = await page.touchscreen.touchStart(pedal.x, pedal.y);
  const radius = 30;
  const steer = await page.touchscreen.touchStart(wheel.x, wheel.y - radius);
  for (let deg = 10; deg <= 90; deg += 10) {
    const a = (deg * Math.PI) / 180;
    await steer.move(wheel.x + radius * Math.sin(a), wheel.y - radius * Math.cos(a));
    await new Promise((r) => setTimeout(r, 50));
  }
  await until(page, 'the pedal held', async () => (await probe(page)).pedal === 1, 10);
  const moving = await until(page, 'the car to move', async () => {
    const s = await probe(page);
    return s.speed > 3 ? s : null;
  }, 20);
  console.log(`ok: the car moves at ${moving.speed.toFixed(1)} km/h with the wheel at ${moving.wheel} degrees`);
  if (!(Math.abs(moving.wheel) > 20)) fail('the wheel did not turn while the pedal was held: ' + moving.wheel);
  if (screenshotPath) {
    // Half the phone's device pixels keeps the picture modest.
    const { width, height } = phone.viewport;
    fs.mkdirSync(path.dirname(path.resolve(screenshotPath)), { recursive: true });
    await page.screenshot({ path: screenshotPath, type: 'png', clip: { x: 0, y: 0, width, height, scale: 0.5 } });
    console.log('screenshot: ' + screenshotPath);
  }
  // The game's own time per frame, measured over a few seconds of driving.
  const before = await probe(page);
  await new Promise((r) => setTimeout(r, 3000));
  const after = await probe(page);
  figures.frameMs = Number(after.frameMs.toFixed(2));
  figures.framesPerSecond = Number(((after.frames - before.frames) / 3).toFixed(1));
  await steer.end();
  await gas.end();
  await page.close();
}

// The second run: consent kept; a purchase; the browser closed right after it is stored.
async function secondRun(browser, url, log) {
  const page = await openGame(browser, url, log);
  expectEqual('consent kept after a restart', (await keys(page, 'pricacy')).pricacy, 1);
  await until(page, 'the game scene without the notice', async () => {
    await closeAdvert(page);
    return (await probe(page)).scene === 1;
  }, 30);
  await tap(page, 'Play1');
  await tap(page, 'Customize2');
  await tap(page, 'TireColorclick0');
  // Three rewarded adverts (500 each) pay for the tyre (1500).
  for (let i = 1; i <= 3; ++i) {
    await tap(page, 'BuyButton');
    await tap(page, 'EnoughCashPanel3/FreeCash');
    await until(page, 'the rewarded advert', async () => (await probe(page)).fullscreen === 'rewarded', 10);
    await new Promise((r) => setTimeout(r, 5600));  // it earns its reward after 5 s
    await closeAdvert(page);
    await until(page, `cash ${500 * i}`, async () => (await keys(page, 'Cash')).Cash === 500 * i, 10);
  }
  await tap(page, 'BuyButton');
  const bought = await until(page, 'the purchase', async () => {
    const s = await probe(page, 'T0,Cash');
    return s.keys.T0 === 1 ? s : null;
  }, 10);
  expectEqual('cash after the purchase', bought.keys.Cash, 0);
  // The game runs no frame until IndexedDB has the commit; the next frame means it is stored.
  await until(page, 'the next frame after the purchase', async () => {
    const s = await probe(page);
    return !s.saving && s.frames > bought.frames;
  }, 10);
  expectEqual('saved-data failures', (await probe(page)).flushFailures, 0);
}

async function thirdRun(browser, url, log) {
  const page = await openGame(browser, url, log);
  const k = await keys(page, 'pricacy,T0,Cash');
  expectEqual('consent after two restarts', k.pricacy, 1);
  expectEqual('the tyre bought before the browser closed', k.T0, 1);
  expectEqual('cash after the restart', k.Cash, 0);
  await page.close();
}

function gzipSize(dir) {
  let total = 0;
  for (const f of fs.readdirSync(dir)) total += zlib.gzipSync(fs.readFileSync(path.join(dir, f)), { level: 9 }).length;
  return total;
}

async function main() {
  if (!fs.existsSync(path.join(site, 'index.html'))) fail(`no site in ${site}: run ./web.sh first`);
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'carpark-browser-'));
  const log = [];
  const figures = { downloadGzipBytes: gzipSize(site) };
  let browser;
  try {
    browser = await launch(profile);
    await firstRun(browser, url, log, figures);
    await browser.close();
    browser = await launch(profile);
    await secondRun(browser, url, log);
    // Closed at once, the page still open: what the game reported stored must be there.
    await browser.close();
    browser = await launch(profile);
    await thirdRun(browser, url, log);
    await browser.close();
    browser = null;
    console.log('figures: ' + JSON.stringify(figures));
    if (figuresPath) fs.writeFileSync(figuresPath, JSON.stringify(figures, null, 2) + '\n');
    console.log('browser test passed');
  } catch (e) {
    console.error('browser test FAILED: ' + e.message);
    console.error('--- the page\'s log (last 60 lines)\n' + log.slice(-60).join('\n'));
    process.exitCode = 1;
  } finally {
    if (browser) await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

await main();
