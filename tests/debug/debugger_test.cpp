// The debugger engine on small programs in the model 0 internal ROM.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/condition.h"
#include "snapshot/snapshot.h"
#include "tests/debug/debug_rig.h"

namespace vantor::test {
namespace {

using debug::StopKind;

// The ROM's tail: the reset vector points at START.
std::string program(const std::string& body) {
  // The body has to define START. It may end under an ORG of its own, as TIMER_PROGRAM does for
  // the vector at >FFFA, because the tail sets its origin again.
  return "        ORG >F800\n" + body + "        ORG >FFFE\n        DATA START\n";
}

TEST(DebuggerTest, BreakpointStopsBeforeItsInstruction) {
  DebugRig rig(
      program("START   MOV %>11,A\n"
              "        MOV %>22,B\n"
              "HERE    MOV %>33,A\n"
              "        MOV %>44,B\n"
              "HALT    JMP HALT\n"));
  const int32_t id = rig.debugger.add_breakpoint(rig.at("HERE"));
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::breakpoint);
  EXPECT_EQ(rig.debugger.reason().id, id);
  EXPECT_EQ(rig.m.cpu.pc, 0xF804);  // two 2-byte instructions after >F800
  EXPECT_EQ(rig.m.cpu.registers[0], 0x11);
  EXPECT_EQ(rig.m.cpu.registers[1], 0x22);

  // Going on runs the instruction it stopped before.
  rig.debugger.step(1);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::step);
  EXPECT_EQ(rig.m.cpu.pc, 0xF806);
  // A changed and B did not: one instruction ran, and the breakpoint at HERE did not stop the
  // machine a second time on the way out.
  EXPECT_EQ(rig.m.cpu.registers[0], 0x33);
  EXPECT_EQ(rig.m.cpu.registers[1], 0x22);
}

// Watchpoints stop after the instruction that made the access and name it.
struct WatchCase {
  const char* name;
  const char* body;
  void (*set)(debug::Debugger&);
  bool write;
  // Where the access itself fell, not the start of the watched range. A port is given by its
  // memory address, >0100 plus its number, so P46 is >012E.
  uint16_t address;
  uint8_t value;
  const char* instruction;  // label of the instruction that made the access
};

// Expected addresses follow from the instruction lengths. In the last case NOP takes 1 byte, LDA 3
// and JMP 2 from >F800, which puts DATA1 at >F806. Its watched range also covers the program
// itself, so the case fails if an instruction fetch counts as a read: the stop would then name
// START, not DOIT.
const WatchCase WATCH_CASES[] = {
    // CALL pushes the return address >F806, high byte first, above sp
    // (>20 from B): R33 then R34.
    {"stack byte written by CALL",
     "START   MOV %>20,B\n"
     "        LDSP\n"
     "DOIT    CALL @ROUTINE\n"
     "HALT    JMP HALT\n"
     "ROUTINE RETS\n",
     [](debug::Debugger& d) { d.add_watch(0x0022, 0x0022, false, true); }, true, 0x0022, 0x06,
     "DOIT"},
    {"P46 written by MOVP A,P46",
     "START   MOV %>5A,A\n"
     "DOIT    MOVP A,P46\n"
     "HALT    JMP HALT\n",
     [](debug::Debugger& d) { d.add_port_watch(46, false, true); }, true, 0x012E, 0x5A, "DOIT"},
    {"P46 written through its address",
     "START   MOV %>5B,A\n"
     "DOIT    STA @>012E\n"
     "HALT    JMP HALT\n",
     [](debug::Debugger& d) { d.add_port_watch(46, false, true); }, true, 0x012E, 0x5B, "DOIT"},
    {"RAM written by STA",
     "START   MOV %>77,A\n"
     "        MOV %>03,B\n"
     "DOIT    STA @>C000(B)\n"
     "HALT    JMP HALT\n",
     [](debug::Debugger& d) { d.add_watch(0xC000, 0xC00F, false, true); }, true, 0xC003, 0x77,
     "DOIT"},
    {"ROM read by LDA in a range",
     "START   NOP\n"
     "DOIT    LDA @DATA1\n"
     "HALT    JMP HALT\n"
     "DATA1   BYTE >A5\n",
     [](debug::Debugger& d) { d.add_watch(0xF000, 0xFFFF, true, false); }, false, 0xF806, 0xA5,
     "DOIT"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WatchCase; without it a failure prints the case as raw bytes.
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

// A test name of letters, digits and underscores.
std::string test_name(std::string text) {
  for (char& ch : text) {
    // The cast matters where char is signed: isalnum is undefined for negative values other than
    // EOF.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return text;
}

class WatchTest : public ::testing::TestWithParam<WatchCase> {};

TEST_P(WatchTest, StopsAfterTheAccess) {
  const WatchCase& c = GetParam();
  DebugRig rig(program(c.body));
  c.set(rig.debugger);
  ASSERT_TRUE(rig.run_to_stop());
  const debug::StopReason& r = rig.debugger.reason();
  EXPECT_EQ(r.kind, StopKind::watchpoint);
  EXPECT_EQ(r.write, c.write);
  EXPECT_EQ(r.address, c.address);
  EXPECT_EQ(r.value, c.value);
  EXPECT_EQ(r.pc, rig.at(c.instruction));
  EXPECT_NE(rig.m.cpu.pc, rig.at(c.instruction));  // the instruction has run
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchTest, ::testing::ValuesIn(WATCH_CASES),
                         [](const auto& param_info) { return test_name(param_info.param.name); });

TEST(DebuggerTest, PortReadWatchIgnoresTheWriteAndTheFetch) {
  // The port number >2E is also an operand byte the fetch reads.
  DebugRig rig(
      program("START   MOV %>5A,A\n"
              "        MOVP A,P46\n"
              "HALT    JMP HALT\n"));
  rig.debugger.add_port_watch(46, true, false);
  // Bounds the run, since HALT loops for ever. Twenty instructions cover the MOVP and many turns
  // of HALT, so stopping by the step count means the watch stayed quiet.
  rig.debugger.step(20);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::step);
}

TEST(DebuggerTest, StepOverCallStopsAtABreakpointInside) {
  const std::string source = program(
      "START   CALL @ROUTINE\n"
      "AFTER   JMP AFTER\n"
      "ROUTINE NOP\n"
      "INNER   RETS\n");
  {
    DebugRig rig(source);
    // The rig starts out running; stopping first makes next() begin at the CALL on START.
    rig.debugger.stop();
    const int32_t id = rig.debugger.add_breakpoint(rig.at("INNER"));
    rig.debugger.next();
    ASSERT_TRUE(rig.run_to_stop());
    EXPECT_EQ(rig.debugger.reason().kind, StopKind::breakpoint);
    EXPECT_EQ(rig.debugger.reason().id, id);
    EXPECT_EQ(rig.m.cpu.pc, rig.at("INNER"));
  }
  {
    // Without it, over the whole call to the instruction after it.
    DebugRig rig(source);
    rig.debugger.stop();
    rig.debugger.next();
    ASSERT_TRUE(rig.run_to_stop());
    EXPECT_EQ(rig.debugger.reason().kind, StopKind::step);
    EXPECT_EQ(rig.m.cpu.pc, rig.at("AFTER"));
  }
}

// Timer 1 runs out again and again and raises INT2, whose handler counts
// in R10.
const char* const TIMER_PROGRAM =
    "START   MOVP %>04,P0\n"  // INT2 enabled
    "        MOVP %>20,P2\n"  // reload
    "        MOVP %>80,P3\n"  // start, prescale 1
    "        EINT\n"
    "LOOP    JMP LOOP\n"
    "INT2    INC R10\n"
    "        NOP\n"
    "        RETI\n"
    "        ORG >FFFA\n"
    "        DATA INT2\n";

TEST(DebuggerTest, StepOutOfAnInterruptHandler) {
  DebugRig rig(program(TIMER_PROGRAM));
  const int32_t id = rig.debugger.add_interrupt_catch(0xFFFA);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::interrupt);
  EXPECT_EQ(rig.debugger.reason().id, id);
  EXPECT_EQ(rig.debugger.reason().address, 0xFFFA);
  EXPECT_EQ(rig.m.cpu.pc, rig.at("INT2"));
  // The catch stops on entry, before the handler's first instruction has counted.
  EXPECT_EQ(rig.m.cpu.registers[10], 0);

  // Timer 1 keeps running, so a catch left in place could end the step or the finish at a later
  // interrupt.
  rig.debugger.remove_all();
  rig.debugger.step(1);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.m.cpu.registers[10], 1);
  rig.debugger.finish();
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::step);
  // Once EINT has run only LOOP is left to interrupt, so the return address is LOOP. R10 still at
  // 1 shows that finish stopped on this return, not after another round of the handler.
  EXPECT_EQ(rig.m.cpu.pc, rig.at("LOOP"));
  EXPECT_EQ(rig.m.cpu.registers[10], 1);
  EXPECT_EQ(rig.m.cpu.st & 0x10, 0x10);  // RETI gave back st with I set
}

TEST(DebuggerTest, AnInterruptCatchOnAnotherVectorDoesNotStop) {
  DebugRig rig(program(TIMER_PROGRAM));
  rig.debugger.add_interrupt_catch(0xFFFC);
  // Long enough for INT2 to come several times: a reload of >20 + 1 = 33 with prescale 1 is 33 *
  // 16 = 528 units, or 264 cycles at 2 units a cycle, while 2000 instructions take 10000 cycles
  // even at the 5 of a NOP.
  rig.debugger.step(2000);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::step);
  EXPECT_GT(rig.m.cpu.registers[10], 0);  // INT2 was taken all the same
}

struct ConditionCase {
  const char* condition;
  uint8_t a;  // A when it stops
};

void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.condition; }

class ConditionalBreakpointTest : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(ConditionalBreakpointTest, StopsAtTheRightIteration) {
  DebugRig rig(
      program("START   CLR A\n"
              "        MOV %>10,R5\n"
              "LOOP    INC A\n"
              "        DEC R5\n"
              "CHECK   NOP\n"
              "        JMP LOOP\n"));
  debug::Condition condition;
  std::string error;
  ASSERT_TRUE(debug::parse_condition(GetParam().condition, rig.symbols, condition, error)) << error;
  // A hit whose condition is false does not stop the machine; the loop goes on to the next one.
  rig.debugger.add_breakpoint(rig.at("CHECK"), condition);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::breakpoint);
  EXPECT_EQ(rig.m.cpu.pc, rig.at("CHECK"));
  EXPECT_EQ(rig.m.cpu.registers[0], GetParam().a);
}

// At CHECK, A has gone up from 0 as often as R5 has come down from >10, so the two add up to 16:
// R5 == >0C holds at A = 4. R5<>0A is read as R5 < >0A, first true at R5 = 9 and A = 7; taken as
// "not equal" it would stop at A = 1. Address >0000 is register A, and B == 0 already holds on the
// first pass.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionalBreakpointTest,
                         ::testing::Values(ConditionCase{"A == 5", 5}, ConditionCase{"a>=7", 7},
                                           ConditionCase{"R5 == >0C", 4},
                                           ConditionCase{"@>0000==9", 9},
                                           ConditionCase{"B == 0", 1}, ConditionCase{"R5<>0A", 7}),
                         [](const auto& param_info) {
                           // GoogleTest needs unique names, and test_name can map conditions that
                           // differ only in punctuation to the same text, so the index goes in
                           // front.
                           return "Case" + std::to_string(param_info.index) + "_" +
                                  test_name(param_info.param.condition);
                         });

TEST(DebuggerTest, PointsSurviveASaveAndLoadOfTheMachine) {
  DebugRig rig(
      program("START   CLR A\n"
              "LOOP    INC A\n"
              "        STA @>C000\n"
              "CHECK   NOP\n"
              "        JMP LOOP\n"));
  // The watch on STA stops with pc already at CHECK, and resuming runs the instruction at pc
  // without stopping for it. While the watch is set, the breakpoint is therefore passed over on
  // each round, and the stops below are watchpoints with A one higher each time.
  rig.debugger.add_breakpoint(rig.at("CHECK"));
  const int32_t watch = rig.debugger.add_watch(0xC000, 0xC000, false, true);
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::watchpoint);
  EXPECT_EQ(rig.m.cpu.registers[0], 1);
  const std::vector<uint8_t> image = save_snapshot(rig.m);

  // The machine goes on, then comes back to where it was saved.
  rig.debugger.resume();
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.m.cpu.registers[0], 2);
  // Only the machine goes back. The debugger keeps its points and their ids, which the next stop
  // checks.
  load_snapshot(rig.m, image.data(), image.size());
  EXPECT_EQ(rig.m.cpu.registers[0], 1);

  rig.debugger.resume();
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::watchpoint);
  EXPECT_EQ(rig.debugger.reason().id, watch);
  EXPECT_EQ(rig.m.cpu.registers[0], 2);
  // With the watch gone, the resume still passes CHECK once, then the following round reaches the
  // breakpoint with A = 3.
  rig.debugger.remove(watch);
  rig.debugger.resume();
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::breakpoint);
  EXPECT_EQ(rig.m.cpu.registers[0], 3);
}

TEST(DebuggerTest, UnimplementedOpcodeAndUntil) {
  DebugRig rig(
      program("START   NOP\n"
              "MID     NOP\n"
              "BAD     BYTE >02\n"  // no instruction
              "HALT    JMP HALT\n"));
  rig.debugger.stop();
  rig.debugger.until(rig.at("MID"));
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::until);
  EXPECT_EQ(rig.m.cpu.pc, rig.at("MID"));
  rig.debugger.add_unimplemented_catch();
  rig.debugger.resume();
  ASSERT_TRUE(rig.run_to_stop());
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::unimplemented);
  EXPECT_EQ(rig.debugger.reason().value, 0x02);
  // The stop comes with pc still on the opcode, and value carries the opcode itself.
  EXPECT_EQ(rig.m.cpu.pc, rig.at("BAD"));
}

TEST(DebuggerTest, UntilWhereItStandsRunsOnceRoundTheLoop) {
  DebugRig rig(
      program("START   CLR A\n"
              "LOOP    INC A\n"
              "        JMP LOOP\n"));
  rig.debugger.stop();
  // The first run comes from START, so only CLR A has been executed. The later ones start on LOOP
  // itself and have to leave it before it counts as reached, so INC A runs once in each.
  for (const uint8_t a : {0, 1, 2}) {
    rig.debugger.until(rig.at("LOOP"));
    ASSERT_TRUE(rig.run_to_stop());
    EXPECT_EQ(rig.debugger.reason().kind, StopKind::until);
    EXPECT_EQ(rig.m.cpu.pc, rig.at("LOOP"));
    EXPECT_EQ(rig.m.cpu.registers[0], a);
  }
}

TEST(DebuggerTest, StoppedRunsNothingAndOwesNoTime) {
  DebugRig rig(
      program("START   INC R10\n"
              "        JMP START\n"));
  rig.debugger.stop();
  const uint16_t pc = rig.m.cpu.pc;
  const int32_t scanline_cycles = rig.m.clock.scanline_cycles;
  // Returns true without running a buffer, as the machine is already stopped; the direct
  // run_samples call below is what puts the stopped machine to the test.
  EXPECT_TRUE(rig.run_to_stop(5));
  uint8_t samples[1024];
  run_samples(rig.m, 55, samples, 1024);
  EXPECT_EQ(rig.m.cpu.pc, pc);
  EXPECT_EQ(rig.m.clock.scanline_cycles, scanline_cycles);
  // The 1024 * 55 = 56320 cycles asked for are dropped, so the machine does not race to catch up
  // after a resume.
  EXPECT_EQ(rig.m.speaker.cycle_surplus, 0);
  for (const uint8_t s : samples) ASSERT_EQ(s, 128);
  // Detached with nothing to watch and running: the plain run loop.
  rig.debugger.resume();
  EXPECT_EQ(rig.m.debugger, nullptr);
}

TEST(DebuggerTest, FramesStopRightAfterTheFramePresented) {
  DebugRig rig(program("START   JMP START\n"));
  // Starting the rig may already have presented frames, so the test counts from here.
  const int64_t before = rig.host.frames_presented;
  rig.debugger.frames(3);
  // A frame is 270 lines of 420 cycles, 113400 in all. At 55 cycles a sample a buffer runs 56320,
  // so three frames need about six buffers, far below the limit.
  ASSERT_TRUE(rig.run_to_stop(400));
  EXPECT_EQ(rig.debugger.reason().kind, StopKind::frames);
  EXPECT_EQ(rig.host.frames_presented, before + 3);
  EXPECT_LT(rig.m.clock.scanline_cycles, 20);  // the instruction that ended it
}

}  // namespace
}  // namespace vantor::test
