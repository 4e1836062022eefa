// Drives the built web page in Debian's chromium (headless) as a user would: typing into the
// command memo, reading the picture's pixels back from the canvas, answering dialogs, and
// loading and saving program files through the page's own file input and download.
// Usage: node tests/web/page_test.js SITE_DIR [TEST_NAME...]
'use strict';
const assert = require('assert');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const site = path.resolve(process.argv[2] || 'build-web/site');
const only = process.argv.slice(3);
const serveJs = path.join(__dirname, '..', '..', 'src', 'web', 'serve.js');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const kWait = 20000;  // generous: the machine may be busy; a passing test never waits this long

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [serveJs, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (d) => {
      const m = /http:\/\/localhost:(\d+)\//.exec(String(d));
      if (m) resolve({ server, url: `http://localhost:${m[1]}/` });
    });
    server.on('exit', (code) => reject(new Error(`server ended with ${code}`)));
  });
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.setViewport({ width: 1280, height: 800 });
  await page.goto(url);
  await page.waitForFunction(() => document.body.dataset.ready === '1', { timeout: kWait });
  return page;
}

// Types a line into the command memo and presses Enter, as the user does.
async function enter(page, line) {
  await page.click('#command');
  await page.keyboard.down('Control');
  await page.keyboard.press('End');
  await page.keyboard.up('Control');
  await page.keyboard.type(line);
  await page.keyboard.press('Enter');
}

async function outputLines(page) {
  return page.$eval('#output', (o) => o.value.split('\n').filter((l) => l !== ''));
}

async function waitForOutput(page, line) {
  await page.waitForFunction(
      (want) => document.getElementById('output').value.split('\n').includes(want),
      { timeout: kWait }, line);
}

async function waitForMessage(page) {
  await page.waitForSelector('#message-box[open]', { timeout: kWait });
  return page.evaluate(() => ({
    caption: document.getElementById('message-caption').textContent,
    text: document.getElementById('message-text').textContent,
  }));
}

// The canvas pixel at (x, y) as [r, g, b].
async function pixel(page, x, y) {
  return page.evaluate((px, py) => {
    const d = document.getElementById('picture').getContext('2d').getImageData(px, py, 1, 1).data;
    return [d[0], d[1], d[2]];
  }, x, y);
}

// The turtle's home: the centre of the shown image.
async function home(page) {
  return page.evaluate(() => {
    const c = document.getElementById('picture');
    return { x: Math.floor(c.width / 2), y: Math.floor(c.height / 2) };
  });
}

async function waitForPixel(page, x, y, rgb) {
  await page.waitForFunction((px, py, want) => {
    const d = document.getElementById('picture').getContext('2d').getImageData(px, py, 1, 1).data;
    return d[0] === want[0] && d[1] === want[1] && d[2] === want[2];
  }, { timeout: kWait }, x, y, rgb);
}

const tests = {
  async 'fd 100 draws a line on the canvas'(page) {
    const h = await home(page);
    assert.deepStrictEqual(await pixel(page, h.x, h.y - 60), [255, 255, 255]);
    await enter(page, 'ht fd 100');
    // The line from home straight up, 100 pixels long; nothing beyond its end.
    for (const dy of [10, 50, 99]) await waitForPixel(page, h.x, h.y - dy, [0, 0, 0]);
    assert.deepStrictEqual(await pixel(page, h.x, h.y - 110), [255, 255, 255]);
    assert.deepStrictEqual(await pixel(page, h.x + 5, h.y - 50), [255, 255, 255]);
  },

  async 'the canvas keeps what was drawn before and shows each change in turn'(page) {
    const h = await home(page);
    await enter(page, 'ht fd 100');
    await waitForPixel(page, h.x, h.y - 50, [0, 0, 0]);
    // A line far below the first, drawn after the first was shown: both stay.
    await enter(page, 'pu setx -200 sety -100 pd setx -100');
    await waitForPixel(page, h.x - 150, h.y + 100, [0, 0, 0]);
    assert.deepStrictEqual(await pixel(page, h.x, h.y - 50), [0, 0, 0]);
    assert.deepStrictEqual(await pixel(page, h.x - 150, h.y + 101), [255, 255, 255]);
    // The cursor appears and goes again; cs wipes both lines.
    await enter(page, 'home st');
    await waitForPixel(page, h.x, h.y + 9, [0, 0, 0]);  // the cursor's body below home
    await enter(page, 'ht');
    await waitForPixel(page, h.x, h.y + 9, [255, 255, 255]);
    await enter(page, 'cs');
    await waitForPixel(page, h.x, h.y - 50, [255, 255, 255]);
    await waitForPixel(page, h.x - 150, h.y + 100, [255, 255, 255]);
  },

  async 'Japanese commands with full-width digits'(page) {
    const h = await home(page);
    await enter(page, 'かくれろ　みぎへ　９０　まえへ　５０');
    await enter(page, 'かけ　１＋２＊３');
    await waitForOutput(page, '7');
    await waitForPixel(page, h.x + 10, h.y, [0, 0, 0]);  // rt 90 leaves the line within a pixel
  },

  async 'an error shows its message box, and the next line runs after OK'(page) {
    await enter(page, 'print 1 xyz print 2');
    const box = await waitForMessage(page);
    // The box does not hold up typing: the next line is queued while it is open.
    await enter(page, 'print 3');
    assert.deepStrictEqual(box, {
      caption: 'エラー 無視します',
      text: 'Top Level の 1 行 12 列の xyz は新しい手続きです',
    });
    // The interpreter waits for OK: the queued line has not run yet.
    await new Promise((r) => setTimeout(r, 300));
    assert.deepStrictEqual(await outputLines(page), ['PRINT の結果', '1']);
    await page.click('#message-ok');
    await waitForOutput(page, '3');
    assert.deepStrictEqual(await outputLines(page), ['PRINT の結果', '1', '3']);
    assert.strictEqual(await page.$('#message-box[open]'), null);
  },

  async 'to square opens the editor and OK defines it'(page) {
    await enter(page, 'to square');
    await page.waitForSelector('#editor[open]', { timeout: kWait });
    assert.strictEqual(await page.$eval('#editor-text', (t) => t.value), 'TO square');
    await page.$eval('#editor-text', (t) => { t.value = 'TO square :n\nrepeat 4 [fd :n rt 90]\nEND'; });
    await page.click('#editor-ok');
    await enter(page, 'listing ht square 40');
    await waitForOutput(page, 'SQUARE');
    const h = await home(page);
    await waitForPixel(page, h.x, h.y - 20, [0, 0, 0]);  // the square's left side
  },

  async 'Cancel in the editor defines nothing'(page) {
    await enter(page, 'to nothing');
    await page.waitForSelector('#editor[open]', { timeout: kWait });
    await page.click('#editor-cancel');
    await enter(page, 'listing print 8');
    await waitForOutput(page, '8');
    assert.deepStrictEqual(await outputLines(page), ['PRINT の結果', '8']);
  },

  async 'open and save round-trip a code page 932 file byte for byte'(page) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zamiro-web-'));
    // Two procedures in name order, Japanese text in code page 932, CR LF line ends.
    const sjis = (s) => Buffer.from(s, 'latin1');
    const file = Buffer.concat([
      sjis('TO KAKU :n\r\nprint :n\r\n'),
      Buffer.from([0x82, 0xa9, 0x82, 0xaf, 0x20, 0x3a, 0x6e, 0x0d, 0x0a]),  // かけ :n
      sjis('END\r\n'),
      Buffer.from([0x82, 0xc4, 0x82, 0xb6, 0x82, 0xe3, 0x82, 0xf1, 0x82, 0xcd, 0x20,  // てじゅんは
                   0x82, 0xb3, 0x82, 0xf1, 0x0d, 0x0a]),                              // さん
      sjis('print 3\r\n'),
      Buffer.from([0x82, 0xa8, 0x82, 0xed, 0x82, 0xe8, 0x0d, 0x0a]),  // おわり
    ]);
    const source = path.join(dir, 'program.lgo');
    fs.writeFileSync(source, file);
    const input = await page.$('#open-file');
    await input.uploadFile(source);
    await enter(page, 'kaku 5');
    await waitForOutput(page, '5');

    const downloads = path.join(dir, 'downloads');
    fs.mkdirSync(downloads);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    await page.click('.menu:nth-child(1) .menutitle');
    await page.click('#menu-save');
    const saved = path.join(downloads, 'zamiro.lgo');
    // The browser makes the file before it has written it: wait for its bytes too.
    const arrived = () => fs.existsSync(saved) && fs.statSync(saved).size >= file.length;
    for (let i = 0; i < 200 && !arrived(); i++) await new Promise((r) => setTimeout(r, 50));
    assert.ok(fs.existsSync(saved), 'the download arrived');
    assert.deepStrictEqual(fs.readFileSync(saved), file);
    fs.rmSync(dir, { recursive: true, force: true });
  },

  async 'Esc and the stop button end an endless loop'(page) {
    for (const stop of ['Escape', 'button']) {
      await enter(page, 'repeat 1e9 [fd 1 rt 1]');
      await new Promise((r) => setTimeout(r, 300));
      if (stop === 'Escape') {
        await page.focus('#command');
        await page.keyboard.press('Escape');
      } else {
        await page.click('#stop-button');
      }
      await enter(page, `print 40${stop.length}`);
      await waitForOutput(page, `40${stop.length}`);
    }
  },

  async 'Enter during an input method composition runs nothing'(page) {
    await page.focus('#command');
    await page.keyboard.type('print 61');
    // The keydown a browser sends for Enter that commits a composition.
    await page.$eval('#command', (c) => {
      c.dispatchEvent(new KeyboardEvent('keydown', {
        key: 'Enter', code: 'Enter', keyCode: 229, isComposing: true, bubbles: true, cancelable: true,
      }));
    });
    await enter(page, '');  // now a real Enter on the same line runs it once
    await waitForOutput(page, '61');
    await new Promise((r) => setTimeout(r, 300));
    assert.deepStrictEqual(await outputLines(page), ['PRINT の結果', '61']);
  },

  async 'nested calls work up to the bound, a too deep recursion gets the message and the page lives on'(page) {
    await enter(page, 'to down');
    await page.waitForSelector('#editor[open]', { timeout: kWait });
    await page.$eval('#editor-text', (t) => {
      t.value = 'TO down :n\nif :n = 0 [op 0]\nop 1 + down :n - 1\nEND\nTO deeper :n\ndeeper :n + 1\nprint 1\nEND';
    });
    await page.click('#editor-ok');
    // A thousand nested calls, the depth learners' recursion may need, inside an `if` and in
    // parentheses as well.
    await enter(page, 'print down 1000');
    await waitForOutput(page, '1000');
    await enter(page, 'print (down 999) + 2');
    await waitForOutput(page, '1001');
    // A function called in op's value runs in its caller's loop: it nests up to the call bound.
    await enter(page, 'print down 8000');
    await waitForOutput(page, '8000');
    await enter(page, 'deeper 1');
    const box = await waitForMessage(page);
    assert.deepStrictEqual(box, {
      caption: 'エラー', text: 'DEEPER の 2 行 7 列で手続きの呼び出しや式の入れ子が深すぎます',
    });
    await page.click('#message-ok');
    // A function nested too deeply inside an expression: the same message, and on.
    await enter(page, 'print down 100000');
    assert.match((await waitForMessage(page)).text, /^DOWN の 3 行 12 列で.*入れ子が深すぎます$/);
    await page.click('#message-ok');
    await enter(page, 'print 77');
    await waitForOutput(page, '77');
  },

  async 'the page fits a 1024 x 768 screen with its panes in place'(page) {
    await page.setViewport({ width: 1024, height: 768 });
    await new Promise((r) => setTimeout(r, 300));
    const boxes = await page.evaluate(() => {
      const r = (id) => {
        const b = document.getElementById(id).getBoundingClientRect();
        return { top: b.top, bottom: b.bottom, left: b.left, right: b.right };
      };
      return { command: r('command'), output: r('output'), picture: r('picture'),
               run: r('run-button'), stop: r('stop-button'),
               width: document.documentElement.scrollWidth, height: document.documentElement.scrollHeight };
    });
    assert.ok(boxes.width <= 1024 && boxes.height <= 768, 'no scrolling');
    assert.ok(boxes.command.top > boxes.picture.bottom - 1, `command memo at the bottom: ${JSON.stringify(boxes)}`);
    assert.ok(boxes.output.right <= boxes.picture.left + 1, 'output left of the picture');
    assert.ok(boxes.run.bottom <= 768 && boxes.stop.bottom <= 768);
    // The picture followed the pane: fd still draws from the new centre.
    const h = await home(page);
    await enter(page, 'ht fd 30');
    await waitForPixel(page, h.x, h.y - 20, [0, 0, 0]);
  },
};

(async () => {
  const { server, url } = await startServer();
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zamiro-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  let failed = 0;
  let count = 0;
  try {
    for (const [name, test] of Object.entries(tests)) {
      if (only.length && !only.some((o) => name.includes(o))) continue;
      count++;
      const page = await openPage(browser, url);
      try {
        await test(page);
        console.log(`ok   ${name}`);
      } catch (e) {
        failed++;
        console.log(`FAIL ${name}\n     ${String(e.stack || e).split('\n').slice(0, 4).join('\n     ')}`);
        // What the page showed, for finding the fault.
        const shown = await page.evaluate(() => ({
          command: document.getElementById('command').value,
          output: document.getElementById('output').value,
          message: document.getElementById('message-box').open
            ? document.getElementById('message-text').textContent : null,
        })).catch(() => null);
        console.log(`     page: ${JSON.stringify(shown)}`);
      } finally {
        await page.close();
      }
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
  console.log(`${count} page tests, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
