// Oxlet::Process with the tests' child program: polling reads, the end of
// the child, writes to a closed input, and the child's end when the object
// goes.
#include "foundation/child_process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "foundation/program_folder.h"

namespace Oxlet {
namespace {

std::wstring Child(const std::wstring& arguments) {
  // The quotes keep a folder name with blanks from being split into arguments.
  return L"\"" + GetProgramFolder() + L"\\nimbrel_test_child.exe\" " + arguments;
}

// Reads until the child has ended; every answer and count on the way.
struct Drained {
  std::string output;
  int zeroReads = 0;
  int last = -1;
};

Drained ReadToEnd(Process& process) {
  Drained drained;
  char buffer[300];
  // The turns are limited so that a child that does not end fails the test instead of hanging it;
  // each empty read waits a little.
  for (int turn = 0; turn < 20000; ++turn) {
    // Starts at 77 so that a failing Read has to set the count to zero itself.
    DWORD count = 77;
    drained.last = process.Read(buffer, sizeof buffer, count);
    if (drained.last != Process::Success) {
      EXPECT_EQ(count, 0u);
      break;
    }
    if (count == 0) ++drained.zeroReads;
    drained.output.append(buffer, count);
    if (count == 0) Sleep(1);
  }
  return drained;
}

TEST(ChildProcess, ASilentChildAnswersNothingYetThenItsEnd) {
  Process process(Child(L"silent 300"), L"", nullptr);
  const Drained drained = ReadToEnd(process);
  EXPECT_EQ(drained.last, Process::Ended);
  EXPECT_EQ(drained.output, "");
  // At least one read must succeed with zero bytes, which shows that Read returns while the child
  // is alive and silent.
  EXPECT_GT(drained.zeroReads, 0);
}

TEST(ChildProcess, OutputWrittenBeforeTheEndIsReadFirst) {
  Process process(Child(L"write written-before-the-end"), L"", nullptr);
  // The child is gone before the first read.
  HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, process.GetProcessId());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(WaitForSingleObject(child, 10000), WAIT_OBJECT_0);
  CloseHandle(child);
  const Drained drained = ReadToEnd(process);
  EXPECT_EQ(drained.output, "written-before-the-end");
  EXPECT_EQ(drained.last, Process::Ended);
  DWORD count = 5;
  char buffer[8];
  // The end is a lasting answer: asking again gives Ended once more.
  EXPECT_EQ(process.Read(buffer, sizeof buffer, count), Process::Ended);
}

TEST(ChildProcess, WritingToAClosedInputIsAPipeFailure) {
  Process process(Child(L"closein"), L"", nullptr);
  const std::string block(4096, 'x');
  int result = Process::Success;
  // Writes can succeed until the child has started and closed its input, so they are repeated with
  // pauses, about four seconds at most.
  for (int i = 0; i < 200 && result == Process::Success; ++i) {
    result = process.Write(block.data(), static_cast<DWORD>(block.size()));
    if (result == Process::Success) Sleep(20);
  }
  EXPECT_EQ(result, Process::PipeFailure);
}

TEST(ChildProcess, ACopyingChildEchoesAndEndsWhenTheObjectGoes) {
  auto process = std::make_unique<Process>(Child(L"copy"), L"", nullptr);
  ASSERT_EQ(process->Write("ping\n", 5), Process::Success);
  std::string echoed;
  char buffer[16];
  // A read may bring only part of the echo, so pieces are collected until five bytes are there.
  for (int turn = 0; turn < 5000 && echoed.size() < 5; ++turn) {
    DWORD count = 0;
    ASSERT_EQ(process->Read(buffer, sizeof buffer, count), Process::Success);
    echoed.append(buffer, count);
    if (count == 0) Sleep(1);
  }
  EXPECT_EQ(echoed, "ping\n");
  // Opened before the object goes: the handle keeps the process waitable after its end, when its
  // id may already be reused.
  HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, process->GetProcessId());
  ASSERT_NE(child, nullptr);
  process.reset();
  EXPECT_EQ(WaitForSingleObject(child, 5000), WAIT_OBJECT_0);
  CloseHandle(child);
}

TEST(ChildProcess, AMissingProgramThrows) {
  try {
    Process process(L"\"C:\\no\\such\\program.exe\"", L"", nullptr);
    // Reached only if the constructor returns without throwing.
    FAIL() << "started";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "failed to execute a process");
  }
}

}  // namespace
}  // namespace Oxlet
