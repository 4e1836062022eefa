// The web row of make bench: each program in Chromium's page (the WebAssembly core on its
// worker thread), through Node.js (build-web/zamiro-run.js) and through the native
// build/zamiro-run, side by side; the best of several runs each.
// Usage: node bench/web_bench.js OUT.md   (from the repository root, after make and
// make build-web; puppeteer-core from tests/web)
'use strict';
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const root = path.resolve(__dirname, '..');
const puppeteer = require(path.join(root, 'tests/web/node_modules/puppeteer-core'));
const progs = path.join(root, 'bench/programs');
const outFile = process.argv[2] || path.join(root, 'build/bench/web.md');
// WEB_BENCH_RUNS sets the number of runs, WEB_BENCH_ONLY (names with commas) the programs.
const kRuns = Number(process.env.WEB_BENCH_RUNS) || 5;

const only = process.env.WEB_BENCH_ONLY ? process.env.WEB_BENCH_ONLY.split(',') : null;
const benches = [
  ['loop', 'make "s :s + 1, 1,000,000 times'],
  ['fib', 'fib 24 (150,049 calls)'],
  ['down100x1000', 'repeat 100 [make "x down 1000] (1,000 nested calls)'],
  ['draw_hidden', '200,000 x (fd 1 rt 1), turtle hidden'],
].filter(([name]) => !only || only.includes(name));

function best(times) { return Math.min(...times); }

function timeCommand(cmd, args) {
  const times = [];
  for (let i = 0; i < kRuns; i++) {
    const t0 = process.hrtime.bigint();
    const r = spawnSync(cmd, args, { stdio: ['ignore', 'ignore', 'inherit'] });
    // 1: the program showed a message (the web build's nesting bound); still timed.
    if (r.status !== 0 && r.status !== 1) throw new Error(`${cmd} ${args.join(' ')} ended with ${r.status}`);
    times.push(Number(process.hrtime.bigint() - t0) / 1e9);
  }
  return best(times);
}

// Splits a program into its procedure blocks (loaded as a program file through 開く) and its
// command lines (typed and entered).
function splitProgram(text) {
  const lines = text.split('\n').filter((l) => l !== '');
  const blocks = [];
  const commands = [];
  let inBlock = false;
  for (const line of lines) {
    if (/^to /i.test(line)) inBlock = true;
    (inBlock ? blocks : commands).push(line);
    if (/^end$/i.test(line)) inBlock = false;
  }
  return { blocks, commands };
}

// Seconds from Enter on the program's command line to the output of its last statement in the
// page; the page shows output at display rate, so a run is known to within a frame.
async function timeInPage(browser, url, name) {
  const { blocks, commands } = splitProgram(fs.readFileSync(path.join(progs, `${name}.logo`), 'utf8'));
  const times = [];
  for (let i = 0; i < kRuns; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 800 });
    await page.goto(url);
    await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: 30000 });
    if (blocks.length) {
      const file = path.join(os.tmpdir(), `zamiro-bench-${process.pid}.lgo`);
      fs.writeFileSync(file, blocks.join('\r\n') + '\r\n');
      // The page reads the file in the background and gives the command memo the focus once
      // the load is posted: the program's line must not overtake it.
      await page.evaluate(() => document.activeElement && document.activeElement.blur());
      await (await page.$('#open-file')).uploadFile(file);
      await page.waitForFunction(() => document.activeElement === document.getElementById('command'),
                                 { timeout: 30000 });
      fs.unlinkSync(file);
    }
    await page.click('#command');
    // The program's line with a statement after it that marks its end; typed before the clock
    // starts, so that only Enter and the run are timed.
    await page.keyboard.type(`${commands.join(' ')} print 424242`);
    const t0 = process.hrtime.bigint();
    await page.keyboard.press('Enter');
    await page.waitForFunction(
        () => document.getElementById('output').value.split('\n').includes('424242'),
        { timeout: 120000, polling: 'raf' });
    const seconds = Number(process.hrtime.bigint() - t0) / 1e9;
    times.push(seconds);
    await page.close();
  }
  return best(times);
}

(async () => {
  const serve = spawn(process.execPath, [path.join(root, 'src/web/serve.js'),
                                         path.join(root, 'build-web/site'), '0'],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve) => serve.stdout.on('data', (d) => {
    const m = /http:\/\/localhost:\d+\//.exec(String(d));
    if (m) resolve(m[0]);
  }));
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zamiro-bench-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const rows = [];
  try {
    // The empty program: the page's round trip from Enter to shown output (up to a frame or two
    // at display rate) and zamiro-run's start-up, which the last column leaves out.
    const time = async (name) => {
      const prog = path.join(progs, `${name}.logo`);
      return {
        native: timeCommand(path.join(root, 'build/zamiro-run'), [prog]),
        node: timeCommand(process.execPath, [path.join(root, 'build-web/zamiro-run.js'), prog]),
        chromium: await timeInPage(browser, url, name),
      };
    };
    const empty = await time('empty');
    rows.push(`| empty program (round trip, start-up) | ${empty.chromium.toFixed(3)} s | ` +
              `${empty.node.toFixed(3)} s | ${empty.native.toFixed(3)} s | ` +
              `${(empty.chromium / empty.native).toFixed(2)}x | |`);
    for (const [name, title] of benches) {
      const t = await time(name);
      const run = Math.max(t.chromium - empty.chromium, 0) / Math.max(t.native - empty.native, 1e-3);
      rows.push(`| ${title} | ${t.chromium.toFixed(3)} s | ${t.node.toFixed(3)} s | ` +
                `${t.native.toFixed(3)} s | ${(t.chromium / t.native).toFixed(2)}x | ` +
                `${run.toFixed(2)}x |`);
      console.log(`web ${name} done`);
    }
  } finally {
    await browser.close();
    serve.kill();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  fs.writeFileSync(outFile, [
    '| work (web) | page in Chromium | zamiro-run.js in Node.js | zamiro-run | page / zamiro-run |' +
        ' the run alone: page / zamiro-run |',
    '|---|---|---|---|---|---|',
    ...rows, ''].join('\n'));
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
