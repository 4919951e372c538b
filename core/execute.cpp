// The dispatch table and execute_instruction.  The table is derived from
// the opcode table: each entry's mnemonic and operand form choose the
// handler, and its cycle counts are copied, so the CPU cannot disagree with
// the assembler and disassembler that read the same data.
#include <array>
#include <string_view>

#include "core/cpu.h"
#include "core/handlers.h"

namespace vantor {

namespace {

using O = Operands;

// ---- Handler choice per operand form ----

template <TwoOperandOp op, bool relative>
Handler two_operand_handler(Operands form) {
  switch (form) {
    case O::reg_a: return two_operand<op, O::reg_a, relative>;
    case O::imm_a: return two_operand<op, O::imm_a, relative>;
    case O::reg_b: return two_operand<op, O::reg_b, relative>;
    case O::imm_b: return two_operand<op, O::imm_b, relative>;
    case O::reg_reg: return two_operand<op, O::reg_reg, relative>;
    case O::imm_reg: return two_operand<op, O::imm_reg, relative>;
    case O::b_a: return two_operand<op, O::b_a, relative>;
    case O::a_b: return two_operand<op, O::a_b, relative>;
    case O::a_reg: return two_operand<op, O::a_reg, relative>;
    case O::b_reg: return two_operand<op, O::b_reg, relative>;
    default: return nullptr;
  }
}

template <TwoOperandOp op, PortAccess access, bool relative>
Handler peripheral_handler(Operands form) {
  switch (form) {
    case O::a_port: return peripheral<op, O::a_port, access, relative>;
    case O::b_port: return peripheral<op, O::b_port, access, relative>;
    case O::imm_port: return peripheral<op, O::imm_port, access, relative>;
    default: return nullptr;
  }
}

// MOVP goes both ways: from a port into A or B, or from an operand out.
Handler movp_handler(Operands form) {
  switch (form) {
    case O::port_a: return two_operand<op_mov, O::port_a, false>;
    case O::port_b: return two_operand<op_mov, O::port_b, false>;
    default: return peripheral_handler<op_mov, PortAccess::write, false>(form);
  }
}

template <MemoryOp op>
Handler memory_handler(Operands form) {
  switch (form) {
    case O::direct: return memory<op, O::direct>;
    case O::indirect: return memory<op, O::indirect>;
    case O::indexed: return memory<op, O::indexed>;
    default: return nullptr;
  }
}

Handler movd_handler(Operands form) {
  switch (form) {
    case O::imm16_reg: return movd<O::imm16_reg>;
    case O::reg_reg: return movd<O::reg_reg>;
    case O::imm16_b_reg: return movd<O::imm16_b_reg>;
    default: return nullptr;
  }
}

template <SingleOp op, bool relative>
Handler single_handler(Operands form) {
  switch (form) {
    case O::a: return single<op, O::a, relative>;
    case O::b: return single<op, O::b, relative>;
    case O::reg: return single<op, O::reg, relative>;
    default: return nullptr;
  }
}

// ---- Jump conditions ----

constexpr bool always(int32_t) { return true; }
constexpr bool negative(int32_t st) { return (st & ST_N) != 0; }
constexpr bool zero(int32_t st) { return (st & ST_Z) != 0; }
constexpr bool carry(int32_t st) { return (st & ST_C) != 0; }
constexpr bool positive(int32_t st) { return (st & (ST_N | ST_Z)) == 0; }
constexpr bool not_negative(int32_t st) { return (st & ST_N) == 0; }
constexpr bool not_zero(int32_t st) { return (st & ST_Z) == 0; }
constexpr bool no_carry(int32_t st) { return (st & ST_C) == 0; }

// ---- Mnemonics ----

// Instructions whose handler depends on the operand form.
struct Family {
  std::string_view mnemonic;
  Handler (*handler_for)(Operands form);
};

constexpr Family families[] = {
    {"MOV", two_operand_handler<op_mov, false>},
    {"AND", two_operand_handler<op_and, false>},
    {"OR", two_operand_handler<op_or, false>},
    {"XOR", two_operand_handler<op_xor, false>},
    {"BTJO", two_operand_handler<op_btjo, true>},
    {"BTJZ", two_operand_handler<op_btjz, true>},
    {"ADD", two_operand_handler<op_add, false>},
    {"ADC", two_operand_handler<op_adc, false>},
    {"SUB", two_operand_handler<op_sub, false>},
    {"SBB", two_operand_handler<op_sbb, false>},
    {"MPY", two_operand_handler<op_mpy, false>},
    {"CMP", two_operand_handler<op_cmp, false>},
    {"DAC", two_operand_handler<op_dac, false>},
    {"DSB", two_operand_handler<op_dsb, false>},
    {"MOVP", movp_handler},
    {"ANDP", peripheral_handler<op_and, PortAccess::read_modify_write, false>},
    {"ORP", peripheral_handler<op_or, PortAccess::read_modify_write, false>},
    {"XORP", peripheral_handler<op_xor, PortAccess::read_modify_write, false>},
    {"BTJOP", peripheral_handler<op_btjo, PortAccess::read, true>},
    {"BTJZP", peripheral_handler<op_btjz, PortAccess::read, true>},
    {"MOVD", movd_handler},
    {"LDA", memory_handler<op_lda>},
    {"STA", memory_handler<op_sta>},
    {"BR", memory_handler<op_br>},
    {"CMPA", memory_handler<op_cmpa>},
    {"CALL", memory_handler<op_call>},
    {"DEC", single_handler<op_dec, false>},
    {"INC", single_handler<op_inc, false>},
    {"INV", single_handler<op_inv, false>},
    {"CLR", single_handler<op_clr, false>},
    {"XCHB", single_handler<op_xchb, false>},
    {"VLD", single_handler<op_vram_load, false>},
    {"PUSH", single_handler<op_push, false>},
    {"POP", single_handler<op_pop, false>},
    {"DJNZ", single_handler<op_djnz, true>},
    {"DECD", single_handler<op_decd, false>},
    {"RR", single_handler<op_rr, false>},
    {"RRC", single_handler<op_rrc, false>},
    {"RL", single_handler<op_rl, false>},
    {"RLC", single_handler<op_rlc, false>},
};

// Instructions with one handler of their own, matched with their form.
struct Fixed {
  std::string_view mnemonic;
  Operands form;
  Handler handler;
};

constexpr Fixed fixed[] = {
    {"NOP", O::none, op_nop},
    {"IDLE", O::none, op_idle},
    {"EINT", O::none, op_eint},
    {"DINT", O::none, op_dint},
    {"SETC", O::none, op_setc},
    {"POP", O::st, op_pop_st},
    {"STSP", O::none, op_stsp},
    {"RETS", O::none, op_rets},
    {"RETI", O::none, op_reti},
    {"LDSP", O::none, op_ldsp},
    {"PUSH", O::st, op_push_st},
    {"TSTA", O::none, single<op_test, O::a, false>},
    {"TSTB", O::none, single<op_test, O::b, false>},
    {"JMP", O::none, jump<always>},
    {"JN", O::none, jump<negative>},
    {"JZ", O::none, jump<zero>},
    {"JC", O::none, jump<carry>},
    {"JP", O::none, jump<positive>},
    {"JPZ", O::none, jump<not_negative>},
    {"JNZ", O::none, jump<not_zero>},
    {"JNC", O::none, jump<no_carry>},
    {"TRAP", O::trap, op_trap},
};

Handler handler_for(const OpcodeInfo& info) {
  if (info.mnemonic == nullptr) return nullptr;
  const std::string_view mnemonic = info.mnemonic;
  for (const Fixed& f : fixed) {
    if (f.mnemonic == mnemonic && f.form == info.operands) return f.handler;
  }
  for (const Family& f : families) {
    if (f.mnemonic == mnemonic) return f.handler_for(info.operands);
  }
  return nullptr;
}

std::array<Dispatch, 256> build_dispatch_table() {
  std::array<Dispatch, 256> table{};
  for (int32_t opcode = 0; opcode < 256; ++opcode) {
    const OpcodeInfo& info = opcode_table()[opcode];
    const Handler handler = handler_for(info);
    const uint8_t code = static_cast<uint8_t>(opcode);
    table[opcode] = handler != nullptr
                        ? Dispatch{handler, info.cycles, info.taken_extra, code, true}
                        : Dispatch{op_unimplemented, 0, 0, code, false};
  }
  return table;
}

}  // namespace

const std::array<Dispatch, 256> dispatch_table = build_dispatch_table();

int32_t execute_instruction(Machine& m) { return execute_one(m); }

}  // namespace vantor
