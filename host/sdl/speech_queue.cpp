// SPDX-License-Identifier: MIT
#include "host/sdl/speech_queue.h"

#include <algorithm>

namespace host::sdl {

namespace {

// Orders messages by moving them from waiting_ into current_, one at a time. add places a new item
// and tells the caller whether to cut the current one; next then gives nothing until ended or
// clear has emptied current_. cutRequested_ lets each current item be cut once at most.
void dropKind(std::deque<SpeechQueue::Item>& items, SpeechQueue::Kind kind) {
  std::erase_if(items, [kind](const SpeechQueue::Item& item) { return item.kind == kind; });
}

}  // namespace

bool SpeechQueue::add(Item item) {
  const bool cuttable = current_.has_value() && !cutRequested_;
  bool cut = false;
  switch (item.kind) {
    case Kind::event:
    case Kind::hint:
      dropKind(waiting_, Kind::hint);
      cut = cuttable && current_->kind == Kind::hint;
      waiting_.push_back(std::move(item));
      break;
    case Kind::answer: {
      // A newer question replaces one not answered yet.
      dropKind(waiting_, Kind::answer);
      // An item already cut has been put back if it was due to be, so a second answer must not
      // queue another copy.
      if (cuttable) {
        cut = true;
        const bool newerWaits = !waiting_.empty();
        if (current_->kind == Kind::event || (current_->kind == Kind::hint && !newerWaits)) {
          waiting_.push_front(*current_);
        }
      }
      // Pushed after the cut item so that it lands ahead of it: with E being said and F waiting,
      // answer A leaves A, E, F.
      waiting_.push_front(std::move(item));
      break;
    }
  }
  cutRequested_ = cutRequested_ || cut;
  return cut;
}

std::optional<SpeechQueue::Item> SpeechQueue::next() {
  if (current_ || waiting_.empty()) return std::nullopt;
  current_ = std::move(waiting_.front());
  waiting_.pop_front();
  currentBegan_ = false;
  cutRequested_ = false;
  return current_;
}

void SpeechQueue::began() {
  if (!current_ || currentBegan_) return;
  currentBegan_ = true;
  if (current_->remembered) lastHeard_ = current_->text;
}

void SpeechQueue::ended() {
  current_.reset();
  currentBegan_ = false;
  cutRequested_ = false;
}

void SpeechQueue::clear() {
  // lastHeard_ survives, so the last message heard can still be asked for.
  waiting_.clear();
  ended();
}

bool SpeechQueue::eventsPending() const {
  if (current_ && current_->kind == Kind::event) return true;
  return std::any_of(waiting_.begin(), waiting_.end(), [](const Item& item) { return item.kind == Kind::event; });
}

std::optional<SpeechQueue::Clock::duration> SpeechQueue::oldestEventWait(Clock::time_point now) const {
  // An event put back after a cut keeps its made time, so its wait counts from when it was first
  // made.
  for (const Item& item : waiting_) {
    if (item.kind == Kind::event) return now - item.made;
  }
  return std::nullopt;
}

}  // namespace host::sdl
