/*
 * Checks the rules by which running copies of the program are recognised, spared or terminated,
 * without touching real processes. The first tests cover the plain decisions: the marker in a
 * command line, the image name, and reading a command line out of a raw query buffer that
 * queryAnswer builds in memory. The last one runs closeCopies against a ProcessTable, whose opener
 * hands out fake process handles, counts how often each id is opened, and lets an id pass to
 * another process when a handle is closed. Expected results are read from the shared Process
 * objects afterwards.
 */
#include <cstring>
#include <doctest/doctest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/running_instances.h"

namespace {

constexpr size_t kBufferSize = 65536;

// What the system writes for a command-line query: a UNICODE_STRING whose
// Buffer (8 bytes in) points at the text, placed after it in the same buffer.
std::vector<std::byte> queryAnswer(std::wstring_view text, size_t textOffset = 16) {
  // Filled with zeros, so the copied text is followed by a NUL without writing one.
  std::vector<std::byte> buffer(kBufferSize);
  // Points into the vector's own storage. Returning or moving the vector keeps that storage, but
  // in a copy the pointer would still lead to the original.
  const std::byte* textPointer = buffer.data() + textOffset;
  // In bytes, without the NUL: 24 for the twelve characters of VANTORIX.exe.
  auto length = static_cast<unsigned short>(text.size() * sizeof(wchar_t));
  std::memcpy(buffer.data(), &length, sizeof length);
  std::memcpy(buffer.data() + 8, &textPointer, sizeof textPointer);
  std::memcpy(buffer.data() + textOffset, text.data(), text.size() * sizeof(wchar_t));
  return buffer;
}

// Replaces only the Buffer field; Length and the text stay as they were.
void setPointer(std::vector<std::byte>& buffer, const void* pointer) {
  std::memcpy(buffer.data() + 8, &pointer, sizeof pointer);
}

}  // namespace

TEST_CASE("a copy is spared only for the exact, case-sensitive marker") {
  struct Case {
    const char* commandLine;
    bool spared;
  };
  // The marker counts wherever it occurs, even inside a longer argument as in the third row, but
  // case and hyphens must be exact.
  const Case cases[] = {
      {R"("C:\Users\a\AppData\Local\Programs\VANTORIX\VANTORIX.exe" --mutex-keeper)", true},
      {R"("C:\x\VANTORIX.exe" --mutex-keeper=1 --other)", true},
      {R"(VANTORIX.exe --keep--mutex-keeper-alive)", true},
      {R"("C:\x y\VANTORIX.exe")", false},
      {R"("C:\x\VANTORIX.exe" --MUTEX-KEEPER)", false},
      {R"("C:\x\VANTORIX.exe" --mutex_keeper)", false},
      {R"("C:\x\VANTORIX.exe" -mutex-keeper)", false},
      {"", false},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.commandLine));
    CHECK(vx::isSpared(c.commandLine) == c.spared);
  }
}

TEST_CASE("only the whole image names of both product names match, in any case") {
  struct Case {
    const char* name;
    bool matches;
  };
  // The last row ends its stem with the Kelvin sign, whose lower case is the letter k: ignoring
  // case here goes beyond ASCII.
  const Case cases[] = {
      {"VANTORIX.exe", true},     {"vantorix.EXE", true},   {"CELDRIK.exe", true},
      {"Celdrik.exe", true},      {"VANTORIX2.exe", false}, {"VANTORIX-Setup.exe", false},
      {"VANTORIX", false},        {"xVANTORIX.exe", false}, {"CELDRIK.exe.old-17", false},
      {"celdri\u212A.exe", true},
  };
  for (const Case& c : cases) {
    INFO(std::string(c.name));
    CHECK(vx::isApplicationImageName(c.name) == c.matches);
  }
}

TEST_CASE("the command line is read from the query buffer") {
  SUBCASE("the text up to its NUL, converted to UTF-8") {
    auto buffer = queryAnswer(LR"("C:\Users\Jürgen\VANTORIX.exe" --mutex-keeper)");
    CHECK(vx::commandLineFromQueryBuffer(buffer) ==
          R"("C:\Users\Jürgen\VANTORIX.exe" --mutex-keeper)");
  }
  SUBCASE("the Length field is not consulted") {
    auto buffer = queryAnswer(L"VANTORIX.exe --mutex-keeper");
    // Four bytes would cover only "VA", so the full text below proves that the NUL decides.
    unsigned short shortLength = 4;
    std::memcpy(buffer.data(), &shortLength, sizeof shortLength);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "VANTORIX.exe --mutex-keeper");
  }
  SUBCASE("a null Buffer pointer gives empty text") {
    auto buffer = queryAnswer(L"VANTORIX.exe");
    setPointer(buffer, nullptr);
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
  }
  SUBCASE("text without a NUL ends at the buffer's end") {
    std::vector<std::byte> buffer(kBufferSize);
    // The text fills the last six bytes, leaving no NUL; only the buffer's size can end the
    // reading.
    const size_t offset = kBufferSize - 6;  // room for three code units
    std::memcpy(buffer.data() + offset, L"abc", 6);
    setPointer(buffer, buffer.data() + offset);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "abc");
  }
  SUBCASE("an odd byte left at the end is not read") {
    std::vector<std::byte> buffer(kBufferSize);
    // The letter takes bytes 65533 and 65534. One byte remains, and a whole code unit there would
    // reach past the end.
    const size_t offset = kBufferSize - 3;
    std::memcpy(buffer.data() + offset, L"a", 2);
    buffer[kBufferSize - 1] = std::byte{0x41};
    setPointer(buffer, buffer.data() + offset);
    CHECK(vx::commandLineFromQueryBuffer(buffer) == "a");
  }
  SUBCASE("a pointer outside the buffer is never followed") {
    std::vector<std::byte> buffer = queryAnswer(L"VANTORIX.exe");
    // Valid text with the marker, so following the pointer would show up as a result that is not
    // empty.
    std::wstring elsewhere = L"VANTORIX.exe --mutex-keeper";
    setPointer(buffer, elsewhere.data());
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
    // One past the last byte already counts as outside.
    setPointer(buffer, buffer.data() + kBufferSize);
    CHECK(vx::commandLineFromQueryBuffer(buffer).empty());
  }
  SUBCASE("an empty or truncated buffer gives empty text") {
    CHECK(vx::commandLineFromQueryBuffer({}).empty());
    // Twelve bytes end in the middle of the pointer field, which spans bytes 8 to 15.
    std::vector<std::byte> tiny(12);
    CHECK(vx::commandLineFromQueryBuffer(tiny).empty());
  }
}

namespace {

// A process as the system's table holds it.
struct Process {
  std::string image;
  std::string commandLine;
  bool running = true;
  // A count and not a flag, so that a second termination of the same process fails the test too.
  int terminations = 0;
};

// Shared, because the test still reads the terminations after the table has dropped the process
// from its queue.
std::shared_ptr<Process> process(std::string image, std::string commandLine = "",
                                 bool running = true) {
  return std::make_shared<Process>(Process{std::move(image), std::move(commandLine), running});
}

// The processes behind the ids. An id names its processes one after the
// other: when a handle to one that has a successor is closed, that one ends
// and the id passes on at once, the worst moment for a reused id.
class ProcessTable {
 public:
  void assign(vx::ProcessId id, std::vector<std::shared_ptr<Process>> processes) {
    occupants_[id] = std::move(processes);
  }

  // The opener keeps a pointer to this table, which must outlive it. An attempt is counted even
  // when no process is there and null is returned.
  vx::ProcessOpener opener() {
    return [this](vx::ProcessId id) -> std::unique_ptr<vx::OpenedProcess> {
      ++opens_[id];
      std::vector<std::shared_ptr<Process>>& queue = occupants_[id];
      if (queue.empty())
        return nullptr;
      return std::make_unique<Opened>(queue);
    };
  }

  int opens(vx::ProcessId id) { return opens_[id]; }

 private:
  class Opened : public vx::OpenedProcess {
   public:
    explicit Opened(std::vector<std::shared_ptr<Process>>& queue)
        : queue_(queue), process_(queue.front()) {}
    // With a copy and then notepad.exe in the queue, closing the copy's handle leaves notepad.exe
    // as the next to be opened. The comparison with the front keeps a second handle to the same
    // process from removing the successor as well.
    ~Opened() override {
      if (queue_.size() > 1 && queue_.front() == process_) {
        process_->running = false;
        queue_.erase(queue_.begin());
      }
    }
    bool running() override { return process_->running; }
    std::string imageName() override { return process_->image; }
    std::string commandLine() override { return process_->commandLine; }
    void terminate() override {
      ++process_->terminations;
      process_->running = false;
    }

   private:
    // The reference stays valid while other ids are added, since std::map does not move its
    // elements.
    std::vector<std::shared_ptr<Process>>& queue_;
    // Held separately, because the queue may drop the process while this handle is in use.
    std::shared_ptr<Process> process_;
  };

  std::map<vx::ProcessId, std::vector<std::shared_ptr<Process>>> occupants_;
  std::map<vx::ProcessId, int> opens_;
};

}  // namespace

TEST_CASE("closeCopies terminates a listed copy only while its id still names it") {
  const std::string copyLine = R"("C:\Users\a\AppData\Local\Programs\VANTORIX\VANTORIX.exe")";
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<Process>> occupants;  // of the listed id, in turn
    std::vector<int> terminations;                    // of each occupant
  };
  const Case cases[] = {
      {"a running copy", {process("VANTORIX.exe", copyLine)}, {1}},
      {"a copy under the former name", {process("celdrik.EXE", "CELDRIK.exe")}, {1}},
      {"a copy whose command line cannot be read", {process("VANTORIX.exe")}, {1}},
      {"a copy to spare", {process("VANTORIX.exe", copyLine + " --mutex-keeper")}, {0}},
      {"a copy that ended and is gone", {}, {}},
      {"a copy that ended and is still held elsewhere",
       {process("VANTORIX.exe", copyLine, false)},
       {0}},
      {"an id that passed to another program before it was opened",
       {process("notepad.exe", "notepad.exe")},
       {0}},
      {"an id that passes to another program once the copy is looked at",
       {process("VANTORIX.exe", copyLine), process("notepad.exe", "notepad.exe")},
       {1, 0}},
      {"a process whose image name cannot be read", {process("", copyLine)}, {0}},
  };
  const vx::ProcessId self = 7;
  const vx::ProcessId listed = 42;
  for (const Case& c : cases) {
    INFO(c.what);
    ProcessTable table;
    // Our own process looks just like a copy to close, so only its id can protect it.
    table.assign(self, {process("VANTORIX.exe", copyLine)});
    table.assign(listed, c.occupants);
    const std::vector<vx::ProcessId> ids = {self, listed};

    vx::closeCopies(ids, self, table.opener());

    CHECK(table.opens(self) == 0);
    // Looking at the process and ending it must happen through one handle. Opening the id a second
    // time would reach the successor, which is the case expecting {1, 0}.
    CHECK(table.opens(listed) == 1);
    for (size_t i = 0; i < c.occupants.size(); ++i) {
      INFO("occupant ", i);
      CHECK(c.occupants[i]->terminations == c.terminations[i]);
    }
  }
}
