/*
 * Carries PageHost's traffic between the interpreter thread and the page's thread, all under
 * mutex_. Output lines and beeps pile up until TakeEvents drains them into one JSON object.
 * ShowMessage and EditProcedure set waiting_ and block in WaitForAnswer until AnswerMessage or
 * AnswerEditor clear it and notify answered_, or the queue terminates. Text is converted between
 * code page 932 and UTF-8 where it crosses: requests when made, output when taken, edited lines
 * when answered.
 */
#include "web/page_host.h"

#include <chrono>

#include "platform/cp932.h"

namespace zamiro {
namespace {

void AppendJsonString(std::string& out, const std::string& s) {
  out.push_back('"');
  for (unsigned char ch : s) {
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (ch < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out.push_back(kHex[ch >> 4]);
          out.push_back(kHex[ch & 15]);
        } else {
          out.push_back(static_cast<char>(ch));
        }
    }
  }
  out.push_back('"');
}

void AppendJsonLines(std::string& out, const std::vector<std::string>& lines, bool fromSjis) {
  out.push_back('[');
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out.push_back(',');
    AppendJsonString(out, fromSjis ? Cp932ToUtf8(lines[i]) : lines[i]);
  }
  out.push_back(']');
}

}  // namespace

void PageHost::AppendOutputLine(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  output_.push_back(text);
}

void PageHost::Beep() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++beeps_;
}

void PageHost::Sleep(int64_t ms) {
  queue_.SleepFor(ms);
}

void PageHost::WaitForAnswer(std::unique_lock<std::mutex>& lock) {
  // Woken by the answer; the timeout only lets a shut-down interpreter leave.
  while (waiting_ != Waiting::kNothing && !queue_.Terminated()) {
    answered_.wait_for(lock, std::chrono::milliseconds(500));
  }
  // Also reset when shutdown ends the wait, so TakeEvents stops repeating the request.
  waiting_ = Waiting::kNothing;
}

void PageHost::ShowMessage(const std::string& caption, const std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  caption_ = Cp932ToUtf8(caption);
  text_ = Cp932ToUtf8(text);
  waiting_ = Waiting::kMessage;
  WaitForAnswer(lock);
}

EditResult PageHost::EditProcedure(const EditRequest& request) {
  std::unique_lock<std::mutex> lock(mutex_);
  editLines_.clear();
  for (const std::string& line : request.lines) editLines_.push_back(Cp932ToUtf8(line));
  // Reset before waiting, so a wait ended by shutdown returns a default result, not the previous
  // answer.
  editResult_ = EditResult{};
  waiting_ = Waiting::kEditor;
  WaitForAnswer(lock);
  return editResult_;
}

std::string PageHost::TakeEvents() {
  std::string out = "{";
  std::lock_guard<std::mutex> lock(mutex_);
  out += "\"out\":";
  AppendJsonLines(out, output_, true);
  output_.clear();
  out += ",\"beep\":" + std::to_string(beeps_);
  beeps_ = 0;
  if (waiting_ == Waiting::kMessage) {
    out += ",\"message\":{\"caption\":";
    AppendJsonString(out, caption_);
    out += ",\"text\":";
    AppendJsonString(out, text_);
    out += "}";
  } else if (waiting_ == Waiting::kEditor) {
    out += ",\"editor\":{\"lines\":";
    AppendJsonLines(out, editLines_, false);
    out += "}";
  }
  out += "}";
  return out;
}

void PageHost::AnswerMessage() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // An answer when no message is pending is ignored.
    if (waiting_ != Waiting::kMessage) return;
    waiting_ = Waiting::kNothing;
  }
  // Notified after the lock is dropped, so the woken thread need not wait for mutex_.
  answered_.notify_all();
}

void PageHost::AnswerEditor(bool accepted, const std::string& utf8Text) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_ != Waiting::kEditor) return;
    editResult_.accepted = accepted;
    if (accepted && !utf8Text.empty()) {
      // The editor's lines as the desktop's memo gives them: split at line feeds.
      size_t start = 0;
      for (;;) {
        size_t end = utf8Text.find('\n', start);
        // Example: "a\r\nb" gives "a" and "b"; a trailing line feed adds a last empty line.
        std::string line = utf8Text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        editResult_.lines.push_back(Utf8ToCp932(line));
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    waiting_ = Waiting::kNothing;
  }
  answered_.notify_all();
}

}  // namespace zamiro
