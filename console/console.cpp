// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cstdio>
#include <new>
#include <optional>
#include <utility>

#include "console/clock_text.h"
#include "console/keystroke_text.h"
#include "console/speed_file.h"

namespace console {

namespace {

// Carries the Ending of the run from endProgram, runProgram or fatalError up
// to console::runProgram, unwinding the program's steps on the way. Only this
// file throws and catches it.
struct ProgramEnded {
  host::Ending ending;
};

constexpr std::string_view moduleName = "PERIWOXS";

std::string hex4(std::uint16_t value) {
  char written[8];
  std::snprintf(written, sizeof written, "%04X", static_cast<unsigned>(value));
  return written;
}

std::string reportLine(std::string_view message, std::uint16_t segment, std::uint16_t offset) {
  std::string line(message);
  line += " in module ";
  line += moduleName;
  line += " at address ";
  line += hex4(segment);
  line += ":";
  line += hex4(offset);
  return line;
}

// The message of a file that could not be opened.
std::string_view openFailure(host::FileStatus status) {
  switch (status) {
    case host::FileStatus::accessDenied: return message::pathFileAccessError;
    case host::FileStatus::locked: return message::permissionDenied;
    case host::FileStatus::tooManyFiles: return message::tooManyFiles;
    case host::FileStatus::notFound:
    case host::FileStatus::ok: break;
  }
  return message::fileNotFound;
}

// Only a program of the current directory may be started.
bool isPlainFileName(std::string_view name) {
  return !name.empty() && name.find_first_of("/\\") == std::string_view::npos &&
         name.find("..") == std::string_view::npos;
}

}  // namespace

Console::Console(host::Host& host, std::vector<Text> dataItems)
    : host_(host), sound_(host), items_(std::move(dataItems)) {
  host_.attachAudio(sound_);
}

// The sound goes with the console: the host must not call it afterwards.
Console::~Console() { host_.detachAudio(); }

// The work shared by every ending: the sound is cut off. The host restores
// the display when its run returns.
host::Ending Console::finishRun() {
  stopSound();
  host_.recordEvent("end", "0");
  return host::Ending{0, {}};
}

host::Ending Console::reportError(std::string_view message, std::uint16_t segment, std::uint16_t offset) {
  const std::string report = reportLine(message, segment, offset);
  warn(report);
  screen_.printLine("");
  screen_.printLine(report);
  host_.recordEvent("fatal", message);
  stopSound();

  screen_.printLine("");
  screen_.printText("Hit any key to return to system");
  narrate(report + ".");
  narrate("Hit any key to return to system.");
  narrationStatus({"The program has stopped with an error: " + std::string(message) + ".", "Any key ends the program.",
                   host::Prompt::anyKey});
  passTime(std::chrono::milliseconds(100));
  while (host_.takeKey()) {
  }
  // Any key ends the wait; it is not echoed. The host idles between polls.
  for (;;) {
    present();
    if (host_.takeKey()) break;
  }
  screen_.printLine("");
  present();
  return finishRun();
}

void Console::present() {
  if (!screen_.changed()) return;
  const host::Frame frame = screen_.frame();
  host_.recordTextCells(screen_.textCells());
  host_.present(frame);
}

Text Console::readKey() {
  present();
  for (;;) {
    const std::optional<host::BiosKey> key = host_.takeKey();
    if (!key) return {};
    if (std::optional<Text> text = keystrokeText(*key)) return std::move(*text);
  }
}

MouseState Console::mouseState() {
  present();
  MouseState reading = host_.mouse();
  reading.buttons &= pc::allButtons;
  return reading;
}

Text Console::timeOfDay() {
  present();
  return timeOfDayText(host_.clock());
}

void Console::sayWhereFileWasMissing(std::string_view name, host::FileStatus status) {
  if (status != host::FileStatus::notFound) return;
  if (const std::string source = host_.fileSource(name); !source.empty()) {
    host_.warn(std::string(name) + " was missing in the run " + source +
               " recorded, and its replay runs as that run did");
    return;
  }
  const std::string folder = host_.currentFolder();
  // A game started from its own folder is one of a build (or a copy of one);
  // one started elsewhere is the installed game, which its command starts in
  // the player's play folder, or a build's started from another folder: the
  // line names the game's own folder for both.
  const std::string programFolder = host_.programFolder();
  const bool installed = !programFolder.empty() && !folder.empty() && programFolder != folder;
  host_.warn(std::string(name) + " is not in " + (folder.empty() ? std::string("the current folder") : folder) +
             "; the game runs in the folder that holds SPEED and CREDIT.EXE" +
             (installed ? " (the game lies in " + programFolder +
                              "; the periwoxs command runs it in its play folder, which it fills)"
                        : std::string(" (make play runs it in build/run)")));
}

float Console::readSpeedFile() {
  const host::FileContents file = host::readFileStart(host_, "SPEED", speedFileReadLimit);
  if (file.status != host::FileStatus::ok) {
    sayWhereFileWasMissing("SPEED", file.status);
    fail(openFailure(file.status));
  }
  return speedFromFile(file.bytes);
}

void Console::passTime(std::chrono::microseconds duration) {
  present();
  host_.letPass(duration);
}

void Console::runProgram(std::string_view fileName) {
  if (!isPlainFileName(fileName)) fail(message::fileNotFound);
  Text name(fileName);
  if (name.find('.') == Text::npos) name += ".EXE";
  // The program must open before anything of this run is given up; its
  // first bytes are enough to know that.
  const host::FileStatus status = host_.readFile(name, [](std::span<const std::uint8_t>) { return false; });
  if (status != host::FileStatus::ok) {
    sayWhereFileWasMissing(name, status);
    fail(openFailure(status));
  }
  stopSound();
  host_.recordEvent("exec", name);
  throw ProgramEnded{host::Ending{0, name}};
}

void Console::endProgram() { throw ProgramEnded{finishRun()}; }

void Console::fatalError(std::string_view message, std::uint16_t segment, std::uint16_t offset) {
  throw ProgramEnded{reportError(message, segment, offset)};
}

void Console::fatalError(std::string_view message, std::source_location where) {
  // The runtime reports it, with the address of the calling place.
  fail(message, where);
}

host::Ending runProgram(host::Host& host, std::vector<Text> dataItems, const std::function<void(Console&)>& body) {
  std::optional<Console> console;
  try {
    console.emplace(host, std::move(dataItems));
  } catch (const ServiceError& error) {
    // Nothing to show the report on yet: standard error alone gets it.
    host.warn(reportLine(error.message, error.segment, error.offset));
    host.recordEvent("fatal", error.message);
    host.recordEvent("end", "0");
    return host::Ending{0, {}};
  }

  try {
    try {
      body(*console);
      return console->finishRun();
    } catch (const ProgramEnded& ended) {
      return ended.ending;
    } catch (const ServiceError& error) {
      return console->reportError(error.message, error.segment, error.offset);
    } catch (const std::bad_alloc&) {
      return console->reportError(message::outOfMemory, 0, 0);
    } catch (const host::CloseRequested&) {
      return console->finishRun();
    }
  } catch (const host::CloseRequested&) {
    // The user closed the window during the error report's key wait.
    return console->finishRun();
  } catch (const ServiceError&) {
    // The report itself failed; it was already sent to standard error.
    return console->finishRun();
  }
}

}  // namespace console
