#include "interp/program_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "interp/procs.h"
#include "lexer/errors.h"
#include "lexer/reader_position.h"
#include "platform/cp932.h"
#include "platform/file_replace.h"

namespace zamiro {
namespace {

bool HasNonAscii(const std::string& s) {
  for (unsigned char ch : s) {
    if (ch >= 0x80) return true;
  }
  return false;
}

// The text as code page 932 when it is UTF-8 whose every character code page 932 holds;
// otherwise false. A code page 932 file whose bytes happen to form UTF-8 mostly holds
// characters that code page 932 lacks, and must then be kept byte for byte.
bool Utf8WithinCp932(const std::string& text, std::string* converted) {
  if (!HasNonAscii(text) || !IsValidUtf8(text)) return false;
  std::string out = Utf8ToCp932(text);
  // Each character it cannot hold becomes one kUnmappableByte.
  auto count = [](const std::string& s) { return std::count(s.begin(), s.end(), kUnmappableByte); };
  if (count(out) != count(text)) return false;
  *converted = std::move(out);
  return true;
}

}  // namespace

std::vector<std::string> ProgramFileLines(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\0'));
  std::string converted;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    text = Utf8ToCp932(std::string_view(text).substr(3));
  } else if (Utf8WithinCp932(text, &converted)) {
    text = std::move(converted);
  }
  std::vector<std::string> lines;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      lines.emplace_back(text, start, i - start);
      i += (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text, start, std::string::npos);
  return lines;
}

namespace {

// Records why a file operation failed; returns false for the caller to hand on.
bool Fail(std::string* reason, int* code, int value, const std::string& text) {
  *reason = text;
  if (code != nullptr) *code = value;
  return false;
}

bool FailWithErrno(std::string* reason, int* code) {
  int e = errno;
  return Fail(reason, code, e, std::strerror(e));
}

std::string TooLargeText() {
  return "larger than " + std::to_string(kMaxProgramFileBytes >> 20) + " MB";
}

}  // namespace

bool ReadProgramFile(const std::string& path, std::vector<std::string>* lines, std::string* reason,
                     int* code) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FailWithErrno(reason, code);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    bool r = FailWithErrno(reason, code);
    ::close(fd);
    return r;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return S_ISDIR(st.st_mode) ? Fail(reason, code, EISDIR, std::strerror(EISDIR))
                               : Fail(reason, code, kNotAFile, "not a regular file");
  }
  if (static_cast<size_t>(st.st_size) > kMaxProgramFileBytes) {
    ::close(fd);
    return Fail(reason, code, kFileTooLarge, TooLargeText());
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bool r = FailWithErrno(reason, code);
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxProgramFileBytes) {  // a file that grew while it was read
      ::close(fd);
      return Fail(reason, code, kFileTooLarge, TooLargeText());
    }
  }
  ::close(fd);
  *lines = ProgramFileLines(bytes);
  return true;
}

bool WriteProgramFile(const std::string& path, const std::vector<std::string>& lines,
                      std::string* reason, int* code) {
  std::string data;
  for (const std::string& line : lines) {
    data += line;
    data += "\r\n";
  }
  return ReplaceFileContents(path, data, reason, code);
}

void LoadDefinitions(InterpreterContext& c, const std::vector<std::string>& lines) {
  // A load is not a statement: an error inside it must not drop the line being executed.
  bool shown = c.errorShown;
  const ReaderPosition saved(c);
  try {
    ScanDefinitions(c, lines);
  } catch (const AbortStatement&) {
    saved.RestoreTo(c);
  }
  c.errorShown = shown;
  c.loadingDefinitions = false;
}

void PostLoad(InputQueue& queue, std::vector<std::string> lines) {
  queue.Post([lines = std::move(lines)](InterpreterContext& c) { LoadDefinitions(c, lines); });
}

}  // namespace zamiro
