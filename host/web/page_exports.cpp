// SPDX-License-Identifier: MIT
// The page's calls into the web host: the browser's events (through the
// HTML5 API, registered here) and the audio device's requests for samples
// (exported functions the page library calls with the host it was given).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>

#include "host/common/pc_keys.h"
#include "host/web/web_host.h"

namespace host::web {
namespace {

WebHost& hostOf(void* userData) { return *static_cast<WebHost*>(userData); }

// A point of the canvas element (CSS pixels) as a point of the page.
void pagePoint(long targetX, long targetY, int& x, int& y) {
  double width = 0;
  double height = 0;
  emscripten_get_element_css_size("#screen", &width, &height);
  x = width > 0 ? static_cast<int>(std::floor(static_cast<double>(targetX) * Frame::width / width)) : 0;
  y = height > 0 ? static_cast<int>(std::floor(static_cast<double>(targetY) * Frame::height / height)) : 0;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* userData) {
  bool consumed = false;
  hostOf(userData).keyDown(
      event->key, event->code,
      DomModifiers{event->shiftKey != 0, event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0}, consumed);
  return consumed ? EM_TRUE : EM_FALSE;
}

EM_BOOL onMouseDown(int, const EmscriptenMouseEvent* event, void* userData) {
  int x = 0;
  int y = 0;
  pagePoint(event->targetX, event->targetY, x, y);
  hostOf(userData).pointerAt(x, y);
  hostOf(userData).buttonDown(domButtonBit(event->button));
  return EM_TRUE;
}

EM_BOOL onMouseUp(int, const EmscriptenMouseEvent* event, void* userData) {
  hostOf(userData).buttonUp(domButtonBit(event->button));
  return EM_FALSE;
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* event, void* userData) {
  int x = 0;
  int y = 0;
  pagePoint(event->targetX, event->targetY, x, y);
  hostOf(userData).pointerAt(x, y);
  return EM_FALSE;
}

// A tap is the left button: down with the first finger, up with the last.
EM_BOOL onTouchStart(int, const EmscriptenTouchEvent* event, void* userData) {
  if (event->numTouches > 0) {
    int x = 0;
    int y = 0;
    pagePoint(event->touches[0].targetX, event->touches[0].targetY, x, y);
    hostOf(userData).pointerAt(x, y);
    hostOf(userData).buttonDown(1);
  }
  return EM_TRUE;  // no mouse events made up from the touch
}

EM_BOOL onTouchEnd(int, const EmscriptenTouchEvent* event, void* userData) {
  int remaining = 0;
  for (int i = 0; i < event->numTouches; ++i) {
    if (!event->touches[i].isChanged) ++remaining;
  }
  if (remaining == 0) hostOf(userData).buttonUp(1);
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* userData) {
  hostOf(userData).visibilityChanged(event->hidden != 0);
  return EM_FALSE;
}

}  // namespace

void listenToPage(WebHost& host) {
  void* self = &host;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, onKeyDown);
  emscripten_set_mousedown_callback("#screen", self, EM_FALSE, onMouseDown);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, onMouseUp);
  emscripten_set_mousemove_callback("#screen", self, EM_FALSE, onMouseMove);
  emscripten_set_touchstart_callback("#screen", self, EM_FALSE, onTouchStart);
  emscripten_set_touchend_callback("#screen", self, EM_FALSE, onTouchEnd);
  emscripten_set_touchcancel_callback("#screen", self, EM_FALSE, onTouchEnd);
  emscripten_set_visibilitychange_callback(self, EM_FALSE, onVisibility);
  EmscriptenVisibilityChangeEvent visibility{};
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) {
    host.visibilityChanged(visibility.hidden != 0);
  }
}

}  // namespace host::web

extern "C" {

// The page's "give up" control: a press of the right button.
EMSCRIPTEN_KEEPALIVE void periwoxs_give_up(void* host) {
  host::web::WebHost& web = host::web::hostOf(host);
  web.buttonDown(2);
  web.buttonUp(2);
}

// The page's "narrate" switch.
EMSCRIPTEN_KEEPALIVE void periwoxs_set_narrating(void* host, int on) { host::web::hostOf(host).setNarrating(on != 0); }

// A plain function key (its number) pressed on the page's controls: 1 when
// it was a query key of the narration, and answered.
EMSCRIPTEN_KEEPALIVE int periwoxs_query_key(void* host, int functionKey) {
  return host::web::hostOf(host).queryKey(functionKey) ? 1 : 0;
}

// 1 while a gamepad is connected, 0 when none is.
EMSCRIPTEN_KEEPALIVE void periwoxs_set_pad_connected(void* host, int connected) {
  host::web::hostOf(host).setPadConnected(connected != 0);
}

// A gamepad button (its index in the standard layout) went down (1) or up (0).
EMSCRIPTEN_KEEPALIVE void periwoxs_pad_button(void* host, int index, int down) {
  host::web::hostOf(host).padButton(index, down != 0);
}

// The touch key bar: one typed character.
EMSCRIPTEN_KEEPALIVE void periwoxs_type(void* host, int character) {
  host::web::hostOf(host).typeKey(host::typedCharacter(static_cast<unsigned char>(character)));
}
}
