// SPDX-License-Identifier: MIT
// The page's side of the web host: JavaScript functions of the page library
// (page_library.js) that the host calls. The waits hand the thread back to
// the browser and return when their time is up (Asyncify).
#pragma once

#include <cstdint>

extern "C" {

// The host the page's events go to (null: none any more); `scripted`: the
// run takes its input from a script.
void periwoxs_page_attach(void* host, int scripted);

// Waits `ms` milliseconds (0: just lets the browser have its turn). `wakeOn`:
// 1 ends the wait early at new input, 2 at the audio device's next report of
// the samples it played.
void periwoxs_page_wait(double ms, int wakeOn);
// New input arrived: a wait for input ends.
void periwoxs_page_input(void);

// Draws the rectangle at (x, y), width x height, of the 640 x 350 RGBA picture at `rgba`.
void periwoxs_page_draw(const std::uint8_t* rgba, int x, int y, int width, int height);
// The program's first picture is up.
void periwoxs_page_first_picture(void);

// Samples made in a scripted run, for the audio graph and the test's record.
void periwoxs_page_feed(const std::int16_t* samples, int count);
// Samples made in a played run, in order, for the audio device to play; the
// first is due at the page time `due_ms` (negative: right after the samples
// handed over before).
void periwoxs_page_play(const std::int16_t* samples, int count, double due_ms);

// Scripted runs: the canvas as it is now, kept under `name`.
void periwoxs_page_snapshot(const char* name);
// A trace line; a step entered and the digest of the page shown then.
void periwoxs_page_trace(const char* line);
void periwoxs_page_digest(const char* line);

// Played runs: the next text of the run's recording. `start`: 0 more of it,
// 1 a new recording starts with it, 2 no recording is made (one is watched),
// 3 the page's kept game goes on with it, 4 that game is caught up with
// (shown from here; no text).
void periwoxs_page_recording(const char* text, int start);

// A line for the user.
void periwoxs_page_warn(const char* line);

// A message of the narration: `kind` 0 an event, 1 a hint the next message
// makes stale, 2 the answer to a query key.
void periwoxs_page_narrate(const char* message, int kind);
// How the game stands now: both squares and whose turn (`where`), what the
// keys do (`keys`), what is asked (`prompt`, a host::Prompt), and what the
// query keys do while narrating (`help`).
void periwoxs_page_status(const char* where, const char* keys, int prompt, const char* help);

// The run ended with `exitStatus`; waits until the player asks for another.
void periwoxs_page_ended(int exitStatus);
void periwoxs_page_await_play_again(void);
}
