/*
 * Builds report messages, keeps a line's tokens in chunks that never move, and owns the lines:
 * InternSlow files each line under its source and index, keeps a replaced line alive in replaced_,
 * and Release and ReleaseSource drop lines once no position may refer to them.
 */
#include "lexer/lines.h"

#include <algorithm>
#include <cstdio>

#include "lexer/errors.h"

namespace zamiro {

std::string ReportText(const ScanReport& r, const char* sourceName, int32_t lineNo) {
  const char* format = r.format->c_str();
  switch (r.argument) {
    case ScanReport::Argument::kText:
      return Format(format, sourceName, lineNo, r.column, r.text.c_str());
    case ScanReport::Argument::kNumber:
      return Format(format, sourceName, lineNo, r.column, r.number);
    case ScanReport::Argument::kCharacter:
      break;
  }
  // A character is shown as itself when it prints, by its code otherwise.
  int ch = r.number;
  // Tab, printable ASCII and the single-byte katakana 0xA1 to 0xDF print as themselves.
  bool printable = ch == '\t' || (ch >= 0x20 && ch < 0x7F) || (ch >= 0xA1 && ch <= 0xDF);
  if (printable) return Format(format, sourceName, lineNo, r.column, ch);
  std::string f = *r.format;
  // Otherwise the format's first %c becomes %s and the code is given as text, so character 7 shows
  // as 0x07.
  f.replace(f.find("%c"), 2, "%s");
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", ch);
  return Format(f.c_str(), sourceName, lineNo, r.column, code);
}

const CachedToken& TokenTable::Later(int32_t i) const {
  // Chunk k >= 1 holds the tokens from kFirst * 2^(k-1) on.
  auto q = static_cast<uint32_t>(i / kFirst);
  // k is the bit length of q: for i = 13, q = 3 and k = 2, so the token is slot 13 - 8 = 5 of
  // chunk 2, which holds tokens 8 to 15.
  int k = 32 - __builtin_clz(q);
  return chunks_[static_cast<size_t>(k)][i - (kFirst << (k - 1))];
}

const CachedToken& TokenTable::Add(const CachedToken& k) {
  int32_t i = count_;
  // New chunks open at i = 0 (4 slots), 4 (4), 8 (8) and 16 (16), each as large as all the tokens
  // before it, which is the layout Later expects.
  if (i == 0 || (i >= kFirst && (i & (i - 1)) == 0)) {
    // The first chunk, or the next one when count_ reached a power of two (4, 8, 16, ...).
    size_t size = i == 0 ? kFirst : static_cast<size_t>(i);
    chunks_.push_back(std::make_unique<CachedToken[]>(size));
    if (i == 0) first_ = chunks_[0].get();
  }
  ++count_;
  CachedToken& slot = const_cast<CachedToken&>((*this)[i]);
  slot = k;
  return slot;
}

TokenJump* JumpsOf(const SourceLine& line, const CachedToken& k) {
  if (k.jumps == nullptr) {
    // The jump table is made on first use and owned by the line's tokens, so it lives as long as
    // the line.
    k.jumps = line.tokens.jumps.emplace_back(std::make_unique<TokenJump[]>(kJumpKinds)).get();
  }
  return k.jumps;
}

LineStore::Lines& LineStore::LinesOf(const void* source) {
  if (recent_ != nullptr && recent_->source == source) return *recent_;
  for (Lines& l : sources_) {
    if (l.source == source) {
      recent_ = &l;
      return l;
    }
  }
  Lines& fresh = sources_.emplace_back();  // may move the others: recent_ is set anew
  fresh.source = source;
  recent_ = &fresh;
  return fresh;
}

const SourceLine* LineStore::InternSlow(const void* source, int32_t index, std::string_view text) {
  Lines& l = LinesOf(source);
  // The first index read from a source becomes its slot 0; a line read later sits at its index
  // minus that.
  if (l.lines.empty()) l.first = index;
  if (index < l.first) {
    // Before the first line kept: not read again in this statement, so not worth keeping.
    replaced_.push_back(std::make_unique<SourceLine>(source, index, text));
    return replaced_.back().get();
  }
  auto slot = static_cast<size_t>(index - l.first);
  if (slot >= l.lines.size()) l.lines.resize(slot + 1);
  std::unique_ptr<SourceLine>& line = l.lines[slot];
  if (line != nullptr && line->text == text) return line.get();
  if (line != nullptr) {
    // Changed bytes: the old line moves to replaced_ so that positions referring to it stay valid,
    // and a fresh line, without tokens, takes its slot.
    replaced_.push_back(std::move(line));
    epoch_ += 1;
  }
  line = std::make_unique<SourceLine>(source, index, text);
  return line.get();
}

// Looks for the owner of `line` by source and index, then among the replaced lines, and moves it
// out; nullptr if the store does not hold it.
std::unique_ptr<SourceLine> LineStore::Take(const SourceLine* line) {
  for (Lines& l : sources_) {
    if (l.source != line->source || line->index < l.first) continue;
    auto slot = static_cast<size_t>(line->index - l.first);
    if (slot < l.lines.size() && l.lines[slot].get() == line) return std::move(l.lines[slot]);
  }
  for (std::unique_ptr<SourceLine>& r : replaced_) {
    if (r.get() == line) return std::move(r);
  }
  return nullptr;
}

void LineStore::Release(const SourceLine* keep) {
  // Nothing to do when the store already holds keep alone.
  bool onlyKeep = replaced_.empty() &&
                  (sources_.empty() || (sources_.size() == 1 && sources_[0].lines.size() == 1 &&
                                        sources_[0].lines[0].get() == keep));
  if (onlyKeep) return;
  epoch_ += 1;
  // keep is taken out before the lists are cleared, then filed again as its source's only line, at
  // its own index.
  std::unique_ptr<SourceLine> kept = keep != nullptr ? Take(keep) : nullptr;
  sources_.clear();
  replaced_.clear();
  recent_ = nullptr;
  if (kept != nullptr) {
    Lines& l = LinesOf(kept->source);
    l.first = kept->index;
    l.lines.push_back(std::move(kept));
  }
}

void LineStore::ReleaseSource(const void* source) {
  auto of = [source](const auto& x) { return x.source == source; };
  sources_.erase(std::remove_if(sources_.begin(), sources_.end(), of), sources_.end());
  replaced_.erase(std::remove_if(replaced_.begin(), replaced_.end(),
                                 [source](const std::unique_ptr<SourceLine>& l) {
                                   return l->source == source;
                                 }),
                  replaced_.end());
  recent_ = nullptr;
  epoch_ += 1;
}

}  // namespace zamiro
