// SPDX-License-Identifier: MIT
// The web host's calls into the page (see page_calls.h). Each forwards to the
// page object of page.js (Module.page); the waits suspend the program with
// Asyncify until the page wakes it.
mergeInto(LibraryManager.library, {
  periwoxs_page_attach: function (host, scripted) {
    Module.page.attach(host, scripted !== 0);
  },

  periwoxs_page_wait__deps: ['$Asyncify'],
  periwoxs_page_wait: function (ms, wakeOn) {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.wait(ms, wakeOn, wakeUp);
    });
  },

  periwoxs_page_input: function () {
    Module.page.wake(1);
  },

  periwoxs_page_draw: function (rgba, x, y, width, height) {
    Module.page.draw(rgba, x, y, width, height);
  },

  periwoxs_page_first_picture: function () {
    Module.page.firstPicture();
  },

  periwoxs_page_feed: function (samples, count) {
    Module.page.feed(HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },

  periwoxs_page_play: function (samples, count, dueMs) {
    Module.page.play(HEAP16.subarray(samples >> 1, (samples >> 1) + count), dueMs);
  },

  periwoxs_page_recording: function (text, start) {
    Module.page.recording(UTF8ToString(text), start);
  },

  periwoxs_page_snapshot: function (name) {
    Module.page.snapshot(UTF8ToString(name));
  },

  periwoxs_page_trace: function (line) {
    Module.page.trace(UTF8ToString(line));
  },

  periwoxs_page_digest: function (line) {
    Module.page.digest(UTF8ToString(line));
  },

  periwoxs_page_warn: function (line) {
    Module.page.warn(UTF8ToString(line));
  },

  periwoxs_page_narrate: function (message, kind) {
    Module.page.narrate(UTF8ToString(message), kind);
  },

  periwoxs_page_status: function (where, keys, prompt, help) {
    Module.page.status(UTF8ToString(where), UTF8ToString(keys), prompt, UTF8ToString(help));
  },

  periwoxs_page_ended: function (exitStatus) {
    Module.page.ended(exitStatus);
  },

  periwoxs_page_await_play_again__deps: ['$Asyncify'],
  periwoxs_page_await_play_again: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      Module.page.awaitPlayAgain(wakeUp);
    });
  },
});
