// SPDX-License-Identifier: MIT
// Every file option of the option table, walked: each output against every
// input and every other output, and each output's way of being written.
// An option added to the table is tried here without a test of its own.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "headless_fixture.h"
#include "host/common/command_line.h"
#include "host/common/file_identity.h"
#include "host/common/output_door.h"
#include "host/common/output_file.h"

namespace {

using headless_test::fileText;
using headless_test::ScratchFolder;

std::string longName(const host::OptionEntry& entry) { return host::namesOf(entry).back(); }

std::vector<const host::OptionEntry*> entriesWhere(bool (*wanted)(host::FileKind)) {
  std::vector<const host::OptionEntry*> found;
  for (const host::OptionEntry& entry : host::optionTable()) {
    if (wanted(entry.file)) found.push_back(&entry);
  }
  return found;
}

// Runs with the current folder set to `folder` for the duration.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path before_;
};

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(OutputDoor, EveryOutputOptionClashesWithEveryInputAndEveryOtherOutput) {
  ScratchFolder folder("door_clashes");
  const InFolder inside(folder.path());
  writeFile("taken", "an input\n");
  std::filesystem::create_symlink("taken", "link");
  std::filesystem::create_hard_link("taken", "hard");
  const auto outputs = entriesWhere(host::isOutput);
  const auto inputs = entriesWhere([](host::FileKind kind) { return kind == host::FileKind::input; });
  ASSERT_GE(outputs.size(), 2u);
  ASSERT_GE(inputs.size(), 1u);
  for (const host::OptionEntry* output : outputs) {
    SCOPED_TRACE(longName(*output));
    // Onto an input option, however the path is spelt.
    for (const host::OptionEntry* input : inputs) {
      const std::string above = "../" + folder.path().filename().string() + "/taken";
      for (const std::string& spelt :
           {std::string("taken"), std::string("./taken"), std::string("link"), std::string("hard"), above}) {
        host::HostOptions options;
        options.*input->path = "taken";
        options.*output->path = spelt;
        const std::optional<std::string> clash = host::runPathClash(options, {});
        ASSERT_TRUE(clash) << longName(*input) << " as " << spelt;
        EXPECT_NE(clash->find(longName(*output)), std::string::npos) << *clash;
        EXPECT_NE(clash->find(longName(*input)), std::string::npos) << *clash;
      }
    }
    // Onto the game's own files, SPEED and the companion even while missing
    // (the next run would read what this one wrote).
    for (const char* game : {"SPEED", "CREDIT.EXE", "/proc/self/exe"}) {
      host::HostOptions options;
      options.headless = true;
      options.*output->path = game;
      EXPECT_TRUE(host::runPathClash(options, {})) << game;
    }
    // Onto another output, a file there or not yet, and onto the old copy
    // an output written in place keeps aside.
    for (const host::OptionEntry* other : outputs) {
      if (other == output) continue;
      for (const char* name : {"taken", "new"}) {
        host::HostOptions options;
        options.*output->path = name;
        options.*other->path = name;
        EXPECT_TRUE(host::runPathClash(options, {})) << longName(*other) << " on " << name;
      }
      if (other->file == host::FileKind::inPlace) {
        host::HostOptions options;
        options.*other->path = "taken";
        options.*output->path = "taken~";
        EXPECT_TRUE(host::runPathClash(options, {})) << longName(*other) << "'s old copy";
      }
    }
    // Alone, on a file of its own: no clash.
    host::HostOptions alone;
    alone.*output->path = "own";
    EXPECT_FALSE(host::runPathClash(alone, {}));
  }
}

// What each output leaves when the run ends, when it cannot start, and when
// it is killed part way, for an old file under its name.
TEST(OutputDoor, EachOutputKeepsAnOldFileUntilItsNewOneIsWhole) {
  for (const host::OptionEntry* entry : entriesWhere(host::isOutput)) {
    SCOPED_TRACE(longName(*entry));
    ScratchFolder folder("door_keeps");
    const std::string path = (folder / "out").string();
    const std::string aside = path + "~";
    const auto openNew = [&](host::OutputFile& out) {
      host::HostOptions options;
      options.*entry->path = path;
      std::string error;
      EXPECT_TRUE(host::openOptionOutput(out, options, entry->option, host::OutputFile::Mode::replace, error)) << error;
    };
    const bool inPlace = entry->file == host::FileKind::inPlace;

    writeFile(path, "old\n");
    {
      host::OutputFile out;
      openNew(out);
      std::fputs("new line\n", out.lineStream());
      // In place, the new lines are there at once; the old file waits aside.
      EXPECT_EQ(fileText(path), inPlace ? "new line\n" : "old\n");
      EXPECT_EQ(std::filesystem::exists(aside), inPlace);
      std::string error;
      EXPECT_TRUE(out.commit(error)) << error;
    }
    EXPECT_EQ(fileText(path), "new line\n");
    EXPECT_FALSE(std::filesystem::exists(aside));

    writeFile(path, "old\n");
    {
      host::OutputFile out;
      openNew(out);
      std::fputs("new line\n", out.lineStream());
      out.abandon();
    }
    EXPECT_EQ(fileText(path), "old\n") << "a run that cannot start";
    EXPECT_FALSE(std::filesystem::exists(aside));

    // Killed part way, in a child: whole lines of the new run, and the old
    // file kept (aside, when written in place).
    writeFile(path, "old\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      host::OutputFile out;
      openNew(out);
      std::fputs("one\ntwo\n", out.lineStream());
      std::fflush(out.lineStream());
      ::kill(::getpid(), SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(fileText(path), inPlace ? "one\ntwo\n" : "old\n");
    if (inPlace) {
      EXPECT_EQ(fileText(aside), "old\n");
    }
  }
}

TEST(OutputDoor, AFileWrittenInPlaceIsOneRunsAtATime) {
  ScratchFolder folder("door_lock");
  const std::string path = (folder / "r.rec").string();
  writeFile(path, "old\n");
  host::OutputFile first;
  host::OutputFile second;
  std::string error;
  ASSERT_TRUE(first.open(path, host::OutputFile::Writing::inPlace, host::OutputFile::Mode::replace, error)) << error;
  EXPECT_FALSE(second.open(path, host::OutputFile::Writing::inPlace, host::OutputFile::Mode::replace, error));
  EXPECT_NE(error.find("another run of the game is writing it"), std::string::npos) << error;
  EXPECT_EQ(fileText(path + "~"), "old\n") << "the second run moved nothing";
  EXPECT_TRUE(first.commit(error)) << error;
}

// Devices, links and pipes are written as they are: never removed, never
// waited on.
TEST(OutputDoor, DevicesLinksAndPipesStayWhatTheyAre) {
  ScratchFolder folder("door_devices");
  const std::string full = (folder / "full").string();
  std::filesystem::create_symlink("/dev/full", full);
  for (const host::OutputFile::Writing writing :
       {host::OutputFile::Writing::atEnd, host::OutputFile::Writing::inPlace}) {
    host::OutputFile out;
    std::string error;
    ASSERT_TRUE(out.open(full, writing, host::OutputFile::Mode::replace, error)) << error;
    std::fputs("line\n", out.lineStream());
    EXPECT_FALSE(out.commit(error));
    EXPECT_NE(error.find("could not write"), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    ASSERT_TRUE(out.open(full, writing, host::OutputFile::Mode::replace, error)) << error;
    out.abandon();
    EXPECT_TRUE(std::filesystem::is_symlink(full));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const host::OutputFile::Mode mode : {host::OutputFile::Mode::replace, host::OutputFile::Mode::append}) {
    host::OutputFile out;
    std::string error;
    EXPECT_FALSE(out.open(fifo, host::OutputFile::Writing::inPlace, mode, error));
    EXPECT_EQ(error, fifo + ": a pipe that nothing reads (start its reader first)");
  }
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// /dev/stdout and its kin write into the descriptor where it stands, so
// lines written there by others stay (a redirected standard output is not
// replaced at the end).
TEST(OutputDoor, AnOpenDescriptorIsWrittenWhereItStands) {
  ScratchFolder folder("door_descriptor");
  const std::string path = (folder / "redirected").string();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "before\n", 7), 7);
  host::OutputFile out;
  std::string error;
  ASSERT_TRUE(out.open("/dev/fd/" + std::to_string(fd), host::OutputFile::Mode::replace, error)) << error;
  std::fputs("trace\n", out.lineStream());
  std::fflush(out.lineStream());
  ASSERT_EQ(::write(fd, "after\n", 6), 6);
  EXPECT_TRUE(out.commit(error)) << error;
  ::close(fd);
  EXPECT_EQ(fileText(path), "before\ntrace\nafter\n");
}

// A disk that fills up (here a file-size limit): the file ends in whole
// lines, and a new file of which nothing could be written does not stay.
TEST(OutputDoor, AFailedWriteLeavesWholeLinesAndNoEmptyNewFile) {
  ScratchFolder folder("door_full");
  const std::string path = (folder / "lines").string();
  const std::string empty = (folder / "empty").string();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    bool ok = true;
    {
      host::OutputFile out;
      std::string error;
      ok = out.open(path, host::OutputFile::Writing::inPlace, host::OutputFile::Mode::replace, error) && ok;
      std::fputs("123456\n", out.lineStream());
      std::fputs("abcdefgh\n", out.lineStream());
      ok = !out.commit(error) && error == path + ": could not write the whole file (File too large)" && ok;
    }
    {
      host::OutputFile out;
      std::string error;
      ok = out.open(empty, host::OutputFile::Writing::inPlace, host::OutputFile::Mode::replace, error) && ok;
      std::fputs("a line longer than ten bytes\n", out.lineStream());
      ok = !out.commit(error) &&
           error == empty + ": could not write the file (File too large); nothing of it is left" && ok;
    }
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a message was not the one expected";
  EXPECT_EQ(fileText(path), "123456\n");
  EXPECT_FALSE(std::filesystem::exists(empty));
}

}  // namespace
