// The page's side of Zamiro. The interpreter runs on a worker thread of the WebAssembly module
// (zamiro.js) and blocks there while it waits for input, sleep, a message box or the editor;
// this side only queues lines, sets the stop request, shows what the interpreter asks for and
// repaints the picture at display rate. Nothing here waits for the interpreter.
'use strict';

(function () {
  const $ = (id) => document.getElementById(id);
  const command = $('command');
  const output = $('output');
  const picture = $('picture');
  const panel = $('panel');
  const status = $('status');
  const kOutputLineLimit = 200000;  // the output keeps the newest lines, as on the desktop
  const kMaxProgramFileBytes = 64 << 20;

  let api = null;  // the module's exported functions, once it has started
  let pictureGeneration = -1;
  let pictureImage = null;
  let pendingOutput = [];
  let outputLines = output.value.split('\n').length;
  let messageOpen = false;
  let editorOpen = false;

  // ---- Talking to the module -----------------------------------------------------------
  function heap() { return new Uint8Array(Module.wasmMemory.buffer); }

  // Runs fn with a NUL-terminated UTF-8 copy of text in the module's memory.
  function withString(text, fn) {
    const bytes = new TextEncoder().encode(text);
    const ptr = Module._malloc(bytes.length + 1);
    const h = heap();
    h.set(bytes, ptr);
    h[ptr + bytes.length] = 0;
    try { return fn(ptr); } finally { Module._free(ptr); }
  }

  function withBytes(bytes, fn) {
    const ptr = Module._malloc(Math.max(1, bytes.length));
    if (!ptr) return fn(0, bytes.length);
    heap().set(bytes, ptr);
    try { return fn(ptr, bytes.length); } finally { Module._free(ptr); }
  }

  function readString(ptr) {
    const h = heap();
    let end = ptr;
    while (h[end] !== 0) end++;
    // TextDecoder does not take views of shared memory: decode a copy.
    return new TextDecoder().decode(h.slice(ptr, end));
  }

  // ---- Command memo --------------------------------------------------------------------
  // The whole text line under the caret (the memo may show it wrapped over several rows).
  function caretLine() {
    const text = command.value;
    const at = command.selectionStart;
    const start = text.lastIndexOf('\n', at - 1) + 1;
    let end = text.indexOf('\n', at);
    if (end < 0) end = text.length;
    return { text: text.slice(start, end), start, end };
  }

  function queueLine(line) {
    if (!api) return;
    withString(line, (p) => Module._zamiro_queue_line(p));
  }

  function requestStop() {
    if (api) Module._zamiro_stop();
  }

  command.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      requestStop();
      return;
    }
    if (e.key !== 'Enter') return;
    // Enter that ends an input method's composition only commits the text.
    if (e.isComposing || e.keyCode === 229) return;
    queueLine(caretLine().text);
    // The memo then breaks the line at the caret as usual; with Shift or Ctrl too.
    if (e.shiftKey || e.ctrlKey || e.altKey || e.metaKey) {
      e.preventDefault();
      command.setRangeText('\n', command.selectionStart, command.selectionEnd, 'end');
    }
  });

  // The on-screen buttons serve touch screens without a keyboard.
  $('run-button').addEventListener('click', () => {
    const line = caretLine();
    queueLine(line.text);
    // The caret goes to a new line after the one that ran, ready for the next command.
    command.focus();
    command.setSelectionRange(line.end, line.end);
    command.setRangeText('\n', line.end, line.end, 'end');
  });
  $('stop-button').addEventListener('click', () => {
    requestStop();
    command.focus();
  });
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && e.target !== command && !anyDialogOpen()) requestStop();
  });

  // ---- Output and picture, at display rate ---------------------------------------------
  function appendOutput(lines) {
    pendingOutput.push(...lines);
  }

  function flushOutput() {
    if (pendingOutput.length === 0) return;
    const atBottom = output.scrollTop + output.clientHeight >= output.scrollHeight - 4;
    let text = output.value;
    if (text.length > 0 && !text.endsWith('\n')) text += '\n';
    text += pendingOutput.join('\n');
    outputLines += pendingOutput.length;
    pendingOutput = [];
    if (outputLines > kOutputLineLimit) {
      const parts = text.split('\n');
      text = parts.slice(parts.length - kOutputLineLimit).join('\n');
      outputLines = kOutputLineLimit;
    }
    output.value = text;
    if (atBottom) output.scrollTop = output.scrollHeight;
  }

  // The module keeps a copy of the whole picture and says which rows of it changed; only
  // those are painted again, unless the canvas needs the whole picture (it was cleared or
  // resized).
  function paintPicture() {
    const info = Module._zamiro_picture(pictureGeneration >>> 0);
    if (!info) return;
    const words = new Uint32Array(Module.wasmMemory.buffer, info, 6);
    const generation = words[0], width = words[1], height = words[2], pixels = words[3];
    let top = words[4], bottom = words[5];
    if (generation === pictureGeneration || width === 0 || height === 0) return;
    if (!pictureImage || pictureImage.width !== width || pictureImage.height !== height ||
        pictureGeneration === -1) {
      pictureImage = new ImageData(width, height);
      top = 0;
      bottom = height;
    }
    pictureGeneration = generation;
    if (top >= bottom) return;
    const start = top * width * 4, end = bottom * width * 4;
    pictureImage.data.set(new Uint8ClampedArray(Module.wasmMemory.buffer, pixels + start,
                                                end - start), start);
    picture.getContext('2d').putImageData(pictureImage, 0, 0, 0, top, width, bottom - top);
  }

  // The picture pane's size: the bitmap is the pane's, the canvas shows it inside the bevel.
  let paneWidth = 0, paneHeight = 0;
  function paneSize() {
    return { w: Math.max(2, Math.floor(panel.clientWidth) + 2),
             h: Math.max(2, Math.floor(panel.clientHeight) + 2) };
  }
  function resizePicture() {
    const s = paneSize();
    if (s.w === paneWidth && s.h === paneHeight) return;
    paneWidth = s.w;
    paneHeight = s.h;
    picture.width = s.w - 2;
    picture.height = s.h - 2;
    pictureGeneration = -1;  // the canvas was cleared: paint again
    if (api) Module._zamiro_resize(s.w, s.h);
  }
  new ResizeObserver(() => requestAnimationFrame(resizePicture)).observe(panel);

  function poll() {
    const ptr = Module._zamiro_poll();
    if (!ptr) return;
    const events = JSON.parse(readString(ptr));
    if (events.out) appendOutput(events.out);
    if (events.beep) beep();
    if (events.message && !messageOpen && !$('message-box').open) showMessage(events.message.caption, events.message.text);
    if (events.editor && !editorOpen) showEditor(events.editor.lines);
  }

  function frame() {
    try {
      poll();
      flushOutput();
      paintPicture();
    } finally {
      requestAnimationFrame(frame);
    }
  }

  // A page in a background tab gets no animation frames; messages still arrive.
  setInterval(() => { if (api && document.hidden) { poll(); flushOutput(); } }, 250);

  // ---- Dialogs -------------------------------------------------------------------------
  function anyDialogOpen() {
    return Array.from(document.querySelectorAll('dialog')).some((d) => d.open);
  }

  function showMessage(caption, text) {
    messageOpen = true;
    const box = $('message-box');
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    box.returnValue = '';
    box.show();  // not modal: typing goes on meanwhile, as on the desktop
    $('message-ok').focus();
  }
  $('message-box').addEventListener('close', () => {
    if (!messageOpen) return;
    messageOpen = false;
    Module._zamiro_answer_message();
    command.focus();
  });

  function showEditor(lines) {
    editorOpen = true;
    const box = $('editor');
    $('editor-text').value = lines.join('\n');
    box.returnValue = '';
    box.showModal();
    const text = $('editor-text');
    text.focus();
    text.setSelectionRange(text.value.length, text.value.length);
  }
  $('editor').addEventListener('close', () => {
    if (!editorOpen) return;
    editorOpen = false;
    const accepted = $('editor').returnValue === 'ok';
    withString(accepted ? $('editor-text').value : '',
               (p) => Module._zamiro_answer_editor(accepted ? 1 : 0, p));
    command.focus();
  });

  // A message of the page itself (files, printing), not of the interpreter.
  function pageMessage(caption, text) {
    const box = $('message-box');
    if (box.open) return;
    $('message-caption').textContent = caption;
    $('message-text').textContent = text;
    box.show();
  }

  let audio = null;
  function beep() {
    try {
      audio = audio || new AudioContext();
      const osc = audio.createOscillator();
      const gain = audio.createGain();
      gain.gain.value = 0.05;
      osc.frequency.value = 880;
      osc.connect(gain).connect(audio.destination);
      osc.start();
      osc.stop(audio.currentTime + 0.12);
    } catch (e) { /* no sound: nothing is lost */ }
  }

  // ---- Menus ---------------------------------------------------------------------------
  const menus = Array.from(document.querySelectorAll('.menu'));
  function closeMenus() { menus.forEach((m) => m.classList.remove('open')); }
  menus.forEach((m) => {
    m.querySelector('.menutitle').addEventListener('click', (e) => {
      const wasOpen = m.classList.contains('open');
      closeMenus();
      if (!wasOpen) m.classList.add('open');
      e.stopPropagation();
    });
    m.querySelectorAll('.items button').forEach((b) => b.addEventListener('click', closeMenus));
  });
  document.addEventListener('click', closeMenus);

  function download(blob, name) {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 60000);
  }

  // 開く: the chosen file's procedures are defined between statements.
  $('menu-open').addEventListener('click', () => { if (api) $('open-file').click(); });
  $('open-file').addEventListener('change', async () => {
    const file = $('open-file').files[0];
    $('open-file').value = '';
    if (!file) return;
    if (file.size > kMaxProgramFileBytes) {
      pageMessage('エラー', `${file.name} を読めません（大きすぎます（${kMaxProgramFileBytes >> 20} MB まで））`);
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (e) {
      pageMessage('エラー', `${file.name} を読めません（${e.message}）`);
      return;
    }
    const ok = withBytes(bytes, (p, n) => (p ? Module._zamiro_load_program(p, n) : 0));
    if (!ok) pageMessage('エラー', `${file.name} を読めません（メモリが足りません）`);
    command.focus();
  });

  // 保存: every procedure, in code page 932 with CR LF, as a download.
  $('menu-save').addEventListener('click', () => {
    if (!api) return;
    const ptr = Module._zamiro_save_program();
    const length = Module._zamiro_saved_length();
    const bytes = heap().slice(ptr, ptr + length);
    download(new Blob([bytes], { type: 'application/octet-stream' }), 'zamiro.lgo');
  });

  // The whole bitmap, the two columns and rows beyond the shown image included.
  function pictureCanvas() {
    const c = document.createElement('canvas');
    if (pictureImage) {
      c.width = pictureImage.width;
      c.height = pictureImage.height;
      c.getContext('2d').putImageData(pictureImage, 0, 0);
    }
    return c;
  }

  $('menu-save-picture').addEventListener('click', () => {
    if (!pictureImage) return;
    pictureCanvas().toBlob((blob) => {
      if (blob) download(blob, 'zamiro.png');
      else pageMessage('エラー', '画像を保存できません');
    }, 'image/png');
  });

  // 印刷: the picture scaled by the largest whole factor that fits an A4 page (10 mm margins)
  // at 300 printer dots per inch, at the page's top-left corner.
  const kPrintDpi = 300;
  const kPageInches = { w: 190 / 25.4, h: 277 / 25.4 };
  $('menu-print').addEventListener('click', () => {
    if (!pictureImage) return;
    const w = pictureImage.width, h = pictureImage.height;
    const scale = Math.min(Math.floor(kPageInches.w * kPrintDpi / w),
                           Math.floor(kPageInches.h * kPrintDpi / h));
    if (scale < 1) {
      pageMessage('エラー', '絵が大きすぎて１ページに印刷できません');
      return;
    }
    const img = $('print-image');
    img.onload = () => { img.onload = null; window.print(); };
    img.style.width = `${(scale * w / kPrintDpi)}in`;
    img.style.height = `${(scale * h / kPrintDpi)}in`;
    img.src = pictureCanvas().toDataURL('image/png');
  });

  $('menu-stop').addEventListener('click', requestStop);
  $('menu-help').addEventListener('click', () => {
    const frame = $('help-frame');
    if (!frame.getAttribute('src')) frame.setAttribute('src', 'help.html');
    $('help').showModal();
  });
  $('menu-version').addEventListener('click', () => $('version').showModal());

  // ---- Start-up ------------------------------------------------------------------------
  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      resizePicture();
      if (!Module._zamiro_start(paneWidth, paneHeight)) {
        status.textContent = 'インタープリタを始められません';
        return;
      }
      api = Module;
      document.body.dataset.ready = '1';
      requestAnimationFrame(frame);
    },
  };

  function loadModule() {
    const script = document.createElement('script');
    script.src = 'zamiro.js';
    document.body.appendChild(script);
  }

  function cannotRun() {
    // Threads need a page served cross-origin isolated (see the README for the headers).
    status.textContent = 'このページはスレッドを使えない設定で配信されているため、実行できません。';
    document.body.dataset.ready = 'isolation';
  }

  if (window.crossOriginIsolated) {
    loadModule();
  } else if ('serviceWorker' in navigator && window.isSecureContext &&
             !sessionStorage.getItem('zamiro-isolation-tried')) {
    // Served without the headers: a service worker of the site adds them, and the page
    // reloads once under it.
    sessionStorage.setItem('zamiro-isolation-tried', '1');
    navigator.serviceWorker.register('isolation.js').then(
        () => navigator.serviceWorker.ready.then(() => window.location.reload()), cannotRun);
  } else {
    cannotRun();
  }
  if (window.crossOriginIsolated) sessionStorage.removeItem('zamiro-isolation-tried');
  command.focus();
})();
