// A stack whose elements never move: it grows by blocks, each twice as large as the one before,
// so that a deep stack grows without copying what it holds, and the large blocks can be backed
// by huge pages. It keeps one spare block, so that a depth that goes up and down across a
// block's edge allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "platform/system.h"

namespace zamiro {

template <class T, size_t kFirstBlock = 1024>
class BlockStack {
 public:
  BlockStack() = default;
  BlockStack(const BlockStack&) = delete;
  BlockStack& operator=(const BlockStack&) = delete;
  ~BlockStack() {
    while (size_ > 0) pop_back();
    while (!blocks_.empty()) ReleaseLast();
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& back() { return *std::launder(next_ - 1); }

  // Throws what allocating a block or T's constructor throws, leaving the stack as it was.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    const bool full = next_ == end_;
    T* slot = full ? NextBlockStart() : next_;
    T* t = new (slot) T(std::forward<Args>(args)...);
    if (full) Enter(block_ + (size_ == 0 ? 0 : 1));
    next_ = t + 1;
    size_ += 1;
    return *t;
  }
  void pop_back() {
    next_ -= 1;
    std::launder(next_)->~T();
    size_ -= 1;
    // The last element of a block gone, the block before holds the top; one block past it is
    // kept for the next push.
    if (next_ == begin_ && block_ > 0) {
      Enter(block_ - 1);
      next_ = end_;
      while (blocks_.size() > block_ + 2) ReleaseLast();
    }
  }

 private:
  // Block b holds kFirstBlock << b elements.
  static size_t Capacity(size_t b) { return kFirstBlock << b; }
  // The block after the one in use (the first while the stack is empty), allocated if need be.
  T* NextBlockStart() {
    const size_t b = size_ == 0 ? 0 : block_ + 1;
    if (b == blocks_.size()) {
      blocks_.reserve(b + 1);
      blocks_.push_back(AllocateLargeBlock(Capacity(b) * sizeof(T)));
    }
    return static_cast<T*>(blocks_[b]);
  }
  void Enter(size_t b) {
    block_ = b;
    begin_ = static_cast<T*>(blocks_[b]);
    end_ = begin_ + Capacity(b);
  }
  void ReleaseLast() {
    ReleaseLargeBlock(blocks_.back(), Capacity(blocks_.size() - 1) * sizeof(T));
    blocks_.pop_back();
  }

  std::vector<void*> blocks_;
  size_t size_ = 0;
  size_t block_ = 0;  // the block that holds the top (the first while the stack is empty)
  T* begin_ = nullptr;
  T* end_ = nullptr;
  T* next_ = nullptr;  // past the top
};

}  // namespace zamiro
