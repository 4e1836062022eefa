#include "cli/runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "interp/context.h"
#include "interp/procs.h"
#include "interp/program_files.h"
#include "interp/toplevel.h"
#include "lexer/errors.h"
#include "lexer/texts.h"
#include "platform/cp932.h"
#include "platform/file_replace.h"
#include "platform/png_writer.h"

namespace zamiro {
namespace {

constexpr char kUsage[] =
    "usage: zamiro-run [--load FILE]... [--save FILE] [--png FILE] [--size WxH]\n"
    "                  [--encoding auto|utf-8|cp932] [SCRIPT]\n"
    "Runs the Logo command lines of SCRIPT (standard input when absent or \"-\"), one line\n"
    "at a time, as if typed into the command line of the window. Output lines go to standard\n"
    "output; message boxes go to standard error as \"[CAPTION] TEXT\".\n"
    "  --load FILE      define the procedures of a program file first (may be repeated)\n"
    "  --save FILE      save all procedures to a program file when the run ends\n"
    "  --png FILE       write the picture as a PNG file when the run ends\n"
    "  --size WxH       the picture's size in pixels (default 469x277)\n"
    "  --encoding E     auto (UTF-8 if the script is valid UTF-8, else code page 932),\n"
    "                   utf-8, or cp932 (script and output in code page 932)\n"
    "Exit status: 0 without messages, 1 when a message was shown, 2 on a usage or file error or\n"
    "when an output could not be written (every output asked for is still attempted).\n";

enum class Encoding { kAuto, kUtf8, kCp932 };

struct Options {
  std::vector<std::string> loads;
  std::string save;
  std::string png;
  int width = 469;
  int height = 277;
  Encoding encoding = Encoding::kAuto;
  std::string script = "-";
  bool help = false;
};

bool ParseSize(const std::string& s, int* w, int* h) {
  char extra;
  if (std::sscanf(s.c_str(), "%dx%d%c", w, h, &extra) != 2) return false;
  return *w >= 2 && *h >= 2 && *w <= 16384 && *h <= 16384;
}

// Returns an error text, or nothing when the arguments are valid.
std::optional<std::string> ParseArgs(const std::vector<std::string>& args, Options* o) {
  bool scriptSeen = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string* out) -> bool {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o->help = true;
    } else if (a == "--load") {
      if (!value(&v)) return "--load needs a file name";
      o->loads.push_back(v);
    } else if (a == "--save") {
      if (!value(&o->save)) return "--save needs a file name";
    } else if (a == "--png") {
      if (!value(&o->png)) return "--png needs a file name";
    } else if (a == "--size") {
      if (!value(&v) || !ParseSize(v, &o->width, &o->height)) {
        return "--size needs WxH, each from 2 to 16384";
      }
    } else if (a == "--encoding") {
      if (!value(&v)) return "--encoding needs auto, utf-8 or cp932";
      if (v == "auto") {
        o->encoding = Encoding::kAuto;
      } else if (v == "utf-8" || v == "utf8") {
        o->encoding = Encoding::kUtf8;
      } else if (v == "cp932") {
        o->encoding = Encoding::kCp932;
      } else {
        return "--encoding needs auto, utf-8 or cp932";
      }
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      return "unknown option " + a;
    } else {
      if (scriptSeen) return "only one SCRIPT may be given";
      scriptSeen = true;
      o->script = a;
    }
  }
  return std::nullopt;
}

// The script's lines, converted to code page 932 as the encoding option says.
class ScriptSource {
 public:
  ScriptSource(FILE* f, Encoding enc) : file_(f), encoding_(enc) {
    streaming_ = isatty(fileno(f)) != 0;
    if (streaming_) return;
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    text_ = Decode(bytes);
  }

  bool Failed() const { return failed_; }

  // The next line without its terminator; false at the end of the script.
  bool Next(std::string& line) {
    if (failed_) return false;
    if (streaming_) return NextStreamed(line);
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find_first_of("\r\n", pos_);
    if (end == std::string::npos) end = text_.size();
    line.assign(text_, pos_, end - pos_);
    pos_ = end;
    if (pos_ < text_.size()) {
      pos_ += (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
    }
    return true;
  }

 private:
  std::string Decode(const std::string& bytes) {
    switch (encoding_) {
      case Encoding::kCp932:
        return bytes;
      case Encoding::kUtf8:
        if (!IsValidUtf8(bytes)) {
          failed_ = true;
          return "";
        }
        return Utf8ToCp932(bytes);
      case Encoding::kAuto:
        return IsValidUtf8(bytes) ? Utf8ToCp932(bytes) : bytes;
    }
    return bytes;
  }

  bool NextStreamed(std::string& line) {
    std::string raw;
    int ch = std::getc(file_);
    if (ch == EOF) return false;
    while (ch != EOF && ch != '\n' && ch != '\r') {
      raw.push_back(static_cast<char>(ch));
      ch = std::getc(file_);
    }
    if (ch == '\r') {
      int next = std::getc(file_);
      if (next != '\n' && next != EOF) std::ungetc(next, file_);
    }
    line = Decode(raw);
    return !failed_;
  }

  FILE* file_;
  Encoding encoding_;
  bool streaming_ = false;
  bool failed_ = false;
  std::string text_;
  size_t pos_ = 0;
};

// A stream that could not be written: the errno of its first failure, 0 while all is well.
struct StreamState {
  int error = 0;
};

class CliHost : public Host {
 public:
  CliHost(FILE* out, FILE* err, Encoding enc, ScriptSource& script, InputQueue& queue)
      : out_(out), err_(err), encoding_(enc), script_(script), queue_(queue) {}

  // The interpreter whose run ends when an output cannot be written.
  void Attach(InterpreterContext* ctx) { ctx_ = ctx; }

  void AppendOutputLine(const std::string& text) override {
    if (outState_.error != 0) return;
    std::string s = Encode(text);
    s.push_back('\n');
    Put(out_, s, &outState_);
  }

  void ShowMessage(const std::string& caption, const std::string& text) override {
    shown_ = true;
    if (outState_.error == 0) Flush(out_, &outState_);
    if (errState_.error != 0) return;
    std::string s = "[" + Encode(caption) + "] " + Encode(text) + "\n";
    Put(err_, s, &errState_);
    if (errState_.error == 0) Flush(err_, &errState_);
  }

  // At the end of the run: whatever is still buffered is written, and any failure noted.
  void FlushAll() {
    if (outState_.error == 0) Flush(out_, &outState_);
    if (errState_.error == 0) Flush(err_, &errState_);
  }
  const StreamState& OutState() const { return outState_; }
  const StreamState& ErrState() const { return errState_; }

  // The editor's text is the `to` line and the script's next lines up to one holding END.
  EditResult EditProcedure(const EditRequest& request) override {
    EditResult r;
    if (request.retry) return r;
    r.accepted = true;
    r.dropRestOfLine = true;
    r.lines.push_back(request.statementRest);
    std::string line;
    bool ended = false;
    while (!ended && script_.Next(line)) {
      r.lines.push_back(line);
      ended = IsEndLine(line);
    }
    if (!ended) {
      // The script ran out before an END line: nothing of the text is defined, not even a
      // header line that holds END inside a word.
      ShowMessage(T().capSkip, Format(T().msgNoEnd.c_str(), request.statementRest.c_str()));
      r.accepted = false;
    }
    return r;
  }

  void Sleep(int64_t ms) override { queue_.SleepFor(ms); }

  bool Shown() const { return shown_; }

 private:
  std::string Encode(const std::string& s) const {
    return encoding_ == Encoding::kCp932 ? s : Cp932ToUtf8(s);
  }

  void Put(FILE* f, const std::string& s, StreamState* state) {
    errno = 0;
    if (std::fwrite(s.data(), 1, s.size(), f) != s.size() || std::ferror(f)) Failed(state);
  }
  void Flush(FILE* f, StreamState* state) {
    errno = 0;
    if (std::fflush(f) != 0 || std::ferror(f)) Failed(state);
  }
  // Output that cannot be written ends the run: nothing the program does after it would reach
  // the user.
  void Failed(StreamState* state) {
    state->error = errno != 0 ? errno : EIO;
    if (ctx_ != nullptr) {
      ctx_->stopRequested = true;
      queue_.Terminate();
    }
  }

  FILE* out_;
  FILE* err_;
  Encoding encoding_;
  ScriptSource& script_;
  InputQueue& queue_;
  InterpreterContext* ctx_ = nullptr;
  StreamState outState_;
  StreamState errState_;
  bool shown_ = false;
};

// The whole picture as a PNG file, encoded under the picture's lock and written safely.
bool WritePicture(InterpreterContext& c, const std::string& path, std::string* reason) {
  std::string png;
  {
    std::lock_guard<std::mutex> lock(c.picture.mutex);
    if (!EncodePng(c.picture.canvas.Image(), &png, reason)) return false;
  }
  return ReplaceFileContents(path, png, reason);
}

int Fail(FILE* err, const std::string& text) {
  std::fprintf(err, "zamiro-run: %s\n", text.c_str());
  return 2;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, FILE* in, FILE* out, FILE* err) {
  Options o;
  if (auto problem = ParseArgs(args, &o)) {
    std::fprintf(err, "zamiro-run: %s\n%s", problem->c_str(), kUsage);
    return 2;
  }
  if (o.help) {
    std::fputs(kUsage, out);
    if (std::fflush(out) == 0 && !std::ferror(out)) return 0;
    return Fail(err, std::string("cannot write standard output: ") + std::strerror(errno));
  }
  std::unique_ptr<FILE, int (*)(FILE*)> opened(nullptr, &std::fclose);
  FILE* scriptFile = in;
  if (o.script != "-") {
    opened.reset(std::fopen(o.script.c_str(), "rb"));
    if (!opened) return Fail(err, "cannot read " + o.script + ": " + std::strerror(errno));
    scriptFile = opened.get();
  }
  ScriptSource script(scriptFile, o.encoding);
  if (script.Failed()) return Fail(err, "the script is not valid UTF-8");

  std::vector<std::vector<std::string>> loads;
  for (const std::string& path : o.loads) {
    std::vector<std::string> lines;
    std::string reason;
    if (!ReadProgramFile(path, &lines, &reason)) {
      return Fail(err, "cannot read " + path + ": " + reason);
    }
    loads.push_back(std::move(lines));
  }

  InputQueue queue;
  CliHost host(out, err, o.encoding, script, queue);
  InterpreterContext ctx(host, queue);
  host.Attach(&ctx);
  queue.SetSupplier([&script](std::string& line) { return script.Next(line); });
  // As when the window first opens: a white picture, the cursor at home facing up. The
  // shown image is the picture less the panel's one-pixel bevel.
  FormResize(ctx, o.width, o.height, o.width - 2, o.height - 2);
  FormShow(ctx, o.width - 2, o.height - 2);
  for (auto& lines : loads) PostLoad(queue, std::move(lines));
  {
    InterpreterThread::Options options;
    options.startupPauseMs = 0;  // a script starts at once, without a beep
    options.startupBeep = false;
    InterpreterThread thread(ctx, options);
    thread.Join();
  }
  // Every output asked for is attempted, whatever else failed; each failure is reported.
  host.FlushAll();
  bool failed = false;
  auto report = [&](const std::string& text) {
    Fail(err, text);
    failed = true;
  };
  if (host.OutState().error != 0) {
    report(std::string("cannot write standard output: ") + std::strerror(host.OutState().error));
  }
  if (script.Failed()) report("the script is not valid UTF-8");
  if (!o.save.empty()) {
    std::string reason;
    if (!WriteProgramFile(o.save, ProgramLines(ctx), &reason)) {
      report("cannot write " + o.save + ": " + reason);
    }
  }
  if (!o.png.empty()) {
    std::string reason;
    if (!WritePicture(ctx, o.png, &reason)) report("cannot write " + o.png + ": " + reason);
  }
  // Standard error that cannot be written cannot say so; the exit status still does.
  if (host.ErrState().error != 0 || std::fflush(err) != 0 || std::ferror(err)) failed = true;
  if (failed) return 2;
  return host.Shown() ? 1 : 0;
}

}  // namespace zamiro
