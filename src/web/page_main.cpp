// The WebAssembly module of the web page: one interpreter on its own worker thread, driven by
// the page (page.js) through the functions below, all called on the page's thread.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interp/context.h"
#include "interp/procs.h"
#include "interp/program_files.h"
#include "interp/toplevel.h"
#include "platform/cp932.h"
#include "web/page_host.h"
#include "web/picture_pixels.h"

namespace zamiro {
namespace {

struct Page {
  InputQueue queue;
  PageHost host{queue};
  InterpreterContext ctx{host, queue};
  std::unique_ptr<InterpreterThread> thread;
  std::string events;   // the last TakeEvents answer, alive until the next poll
  std::string saved;    // the last saved program file
  PictureRgba picture;  // the last copy of the picture handed to the page
  // generation, width, height, address of the RGBA pixels, and the rows the last copy
  // changed (top, bottom)
  uint32_t header[6] = {};
};

Page* page = nullptr;

}  // namespace
}  // namespace zamiro

using zamiro::page;

extern "C" {

// Starts the interpreter with a picture pane of the given size; returns 0 when it cannot.
EMSCRIPTEN_KEEPALIVE int zamiro_start(int panelWidth, int panelHeight) {
  if (page != nullptr) return 1;
  try {
    page = new zamiro::Page;
    zamiro::FormResize(page->ctx, panelWidth, panelHeight, panelWidth - 2, panelHeight - 2);
    zamiro::FormShow(page->ctx, panelWidth - 2, panelHeight - 2);
    zamiro::InterpreterThread::Options options;
    options.startupPauseMs = 0;  // the page is already shown when the module has loaded
    page->thread = std::make_unique<zamiro::InterpreterThread>(page->ctx, options);
  } catch (...) {
    return 0;
  }
  return 1;
}

// Queues one command line (UTF-8) as Enter does in the command memo.
EMSCRIPTEN_KEEPALIVE void zamiro_queue_line(const char* utf8) {
  page->queue.Add(zamiro::Utf8ToCp932(utf8));
}

// Esc, 停止: the running statement stops at its next statement or loop pass, a sleep ends at
// once; dropped when nothing runs, so that it cannot cost the next line.
EMSCRIPTEN_KEEPALIVE void zamiro_stop() {
  page->queue.RequestStop();
}

// The picture pane changed size.
EMSCRIPTEN_KEEPALIVE void zamiro_resize(int panelWidth, int panelHeight) {
  zamiro::FormResize(page->ctx, panelWidth, panelHeight, panelWidth - 2, panelHeight - 2);
}

// The events since the last poll, as JSON (see PageHost::TakeEvents).
EMSCRIPTEN_KEEPALIVE const char* zamiro_poll() {
  page->events = page->host.TakeEvents();
  return page->events.c_str();
}

EMSCRIPTEN_KEEPALIVE void zamiro_answer_message() {
  page->host.AnswerMessage();
}

EMSCRIPTEN_KEEPALIVE void zamiro_answer_editor(int accepted, const char* utf8) {
  page->host.AnswerEditor(accepted != 0, utf8);
}

// The picture as RGBA bytes when it changed since `seen`: six words, its generation, width,
// height, the address of the pixels (all of them, kept up to date) and the rows from top to
// bottom - 1 that changed in them with this call (none when it copied nothing). The copy
// stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint32_t* zamiro_picture(uint32_t seen) {
  uint32_t generation = static_cast<uint32_t>(page->ctx.picture.changes.load());
  page->header[4] = page->header[5] = 0;
  if (generation != seen || page->header[1] == 0) {
    zamiro::CopyPictureRgba(page->ctx, &page->picture);
    page->header[0] = page->picture.generation;
    page->header[1] = static_cast<uint32_t>(page->picture.width);
    page->header[2] = static_cast<uint32_t>(page->picture.height);
    page->header[3] = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(page->picture.rgba.data()));
    page->header[4] = static_cast<uint32_t>(page->picture.changedTop);
    page->header[5] = static_cast<uint32_t>(page->picture.changedBottom);
  }
  return page->header;
}

// 開く: defines the procedures of a program file's bytes between statements. Returns 0 when
// memory ran out.
EMSCRIPTEN_KEEPALIVE int zamiro_load_program(const char* bytes, int length) {
  try {
    std::string text(bytes, static_cast<size_t>(length));
    zamiro::PostLoad(page->queue, zamiro::ProgramFileLines(text));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}

// 保存: every procedure as a program file (code page 932, CR LF); its length follows from
// zamiro_saved_length.
EMSCRIPTEN_KEEPALIVE const char* zamiro_save_program() {
  page->saved.clear();
  for (const std::string& line : zamiro::ProgramLines(page->ctx)) {
    page->saved += line;
    page->saved += "\r\n";
  }
  return page->saved.data();
}

EMSCRIPTEN_KEEPALIVE int zamiro_saved_length() {
  return static_cast<int>(page->saved.size());
}

}  // extern "C"

// The page's thread returns to the browser at once; the runtime and the interpreter thread
// live on.
int main() {
  return 0;
}
