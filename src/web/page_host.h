// The web page's side of the interpreter. The interpreter runs on a worker thread and blocks
// there; the page's thread never waits for it. Output lines, the beep and the requests for a
// message box or the definition editor are collected here and taken by the page at display
// rate (TakeEvents); the page's answers end the interpreter's wait.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_queue.h"
#include "platform/host.h"

namespace zamiro {

class PageHost : public Host {
 public:
  explicit PageHost(InputQueue& queue) : queue_(queue) {}

  // Interpreter thread.
  void AppendOutputLine(const std::string& text) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  EditResult EditProcedure(const EditRequest& request) override;
  void Beep() override;
  void Sleep(int64_t ms) override;

  // Page thread: what happened since the last call, as a JSON object in UTF-8:
  // {"out":[lines...],"beep":n,"message":{"caption":..,"text":..},"editor":{"lines":[..]}}.
  // A message box or editor request is repeated in every call until it is answered.
  std::string TakeEvents();
  void AnswerMessage();
  void AnswerEditor(bool accepted, const std::string& utf8Text);

 private:
  enum class Waiting { kNothing, kMessage, kEditor };
  // Waits until the page answers the request now pending, or the interpreter is shut down.
  void WaitForAnswer(std::unique_lock<std::mutex>& lock);

  InputQueue& queue_;
  std::mutex mutex_;
  std::condition_variable answered_;
  std::vector<std::string> output_;  // code page 932
  int beeps_ = 0;
  Waiting waiting_ = Waiting::kNothing;
  std::string caption_, text_;          // the message box (UTF-8)
  std::vector<std::string> editLines_;  // the editor's first text (UTF-8)
  EditResult editResult_;
};

}  // namespace zamiro
