// The world as the interpreter sees it. The core reaches the output memo, message boxes, the
// definition editor, the beep and the clock only through this interface; the desktop program
// and the command-line runner each provide one. All text is code page 932 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zamiro {

// What the definition editor is asked to show, and what it answers.
struct EditRequest {
  std::vector<std::string> lines;  // the text to show first
  std::string statementRest;       // the `to` line from its keyword to its end
  // For a new procedure, a header line of the whole `to` line: the keyword's spelling and the
  // rest of the line after it ("TO kame :n"); empty when the procedure exists.
  std::string wholeLineHeader;
  bool retry = false;  // shown again after a block without END
  // Where to put the caret and which line to mark, in the messages' measure: line 1 is the
  // first line, column 1 its first byte. 0: the caret where the editor puts it, no line marked.
  int32_t caretLine = 0;
  int32_t caretColumn = 0;
};

// Where an error inside a procedure was found, as its message names it.
struct ErrorPlace {
  std::string procedure;  // the procedure's stored name
  int32_t line = 0;       // 1: the header line
  int32_t column = 0;     // in bytes, 1: the first
};

struct EditResult {
  bool accepted = false;           // closed with OK
  std::vector<std::string> lines;  // the text left in the editor
  bool dropRestOfLine = false;     // the rest of the `to` line was part of the text
};

class Host {
 public:
  virtual ~Host() = default;
  // Adds one line at the end of the output memo.
  virtual void AppendOutputLine(const std::string& text) = 0;
  // Shows a message box with an OK button only and returns when it is closed.
  virtual void ShowMessage(const std::string& caption, const std::string& text) = 0;
  // Shows the message of an error inside a procedure with OK and a second button, 直す, that
  // asks for the editor at the error's place; true when that button was chosen. A host
  // without an editor shows the plain message, and that is OK.
  virtual bool ShowErrorInProcedure(const std::string& caption, const std::string& text,
                                    const ErrorPlace& place) {
    (void)place;
    ShowMessage(caption, text);
    return false;
  }
  // Runs the definition editor modally.
  virtual EditResult EditProcedure(const EditRequest& request) = 0;
  virtual void Beep() {}
  // Pauses for `ms` milliseconds; returns early when the interpreter is being shut down.
  virtual void Sleep(int64_t ms) = 0;
};

}  // namespace zamiro
