// Which handler runs each opcode, chosen from the opcode table's mnemonic
// and operand form, for either operand source.  All of it is constexpr:
// the dispatch table is built from it at compile time, and the
// interpreter's switch names each opcode's handler directly.
#pragma once

#include <array>
#include <string_view>

#include "core/handlers.h"
#include "core/opcode_map.h"

namespace vantor {

namespace handler_choice_detail {

using O = Operands;

// ---- Handler choice per operand form ----

template <class In, TwoOperandOp op, bool relative>
constexpr Handler two_operand_handler(Operands form) {
  // The form arrives as an ordinary value but the handlers take it as a template argument, so the
  // switch turns each value into its own instantiation. A form without a case yields nullptr, and
  // execute_through_bus calls the stored pointer without testing it, so each form the opcode table
  // pairs with these mnemonics needs a case here.
  switch (form) {
    case O::reg_a:
      return two_operand<In, op, O::reg_a, relative>;
    case O::imm_a:
      return two_operand<In, op, O::imm_a, relative>;
    case O::reg_b:
      return two_operand<In, op, O::reg_b, relative>;
    case O::imm_b:
      return two_operand<In, op, O::imm_b, relative>;
    case O::reg_reg:
      return two_operand<In, op, O::reg_reg, relative>;
    case O::imm_reg:
      return two_operand<In, op, O::imm_reg, relative>;
    case O::b_a:
      return two_operand<In, op, O::b_a, relative>;
    case O::a_b:
      return two_operand<In, op, O::a_b, relative>;
    case O::a_reg:
      return two_operand<In, op, O::a_reg, relative>;
    case O::b_reg:
      return two_operand<In, op, O::b_reg, relative>;
    default:
      return nullptr;
  }
}

// The port is the destination in these forms and access decides which bus calls are made. With
// relative set, the handler takes the jump offset before it touches the port.
template <class In, TwoOperandOp op, PortAccess access, bool relative>
constexpr Handler peripheral_handler(Operands form) {
  switch (form) {
    case O::a_port:
      return peripheral<In, op, O::a_port, access, relative>;
    case O::b_port:
      return peripheral<In, op, O::b_port, access, relative>;
    case O::imm_port:
      return peripheral<In, op, O::imm_port, access, relative>;
    default:
      return nullptr;
  }
}

// MOVP goes both ways: from a port into A or B, or from an operand out.
template <class In>
constexpr Handler movp_handler(Operands form) {
  // When the port is the source, the destination is a plain register, so the two-operand handler
  // serves. It must be instantiated with relative false, since its static_assert rejects jumping
  // port forms.
  switch (form) {
    case O::port_a:
      return two_operand<In, op_mov, O::port_a, false>;
    case O::port_b:
      return two_operand<In, op_mov, O::port_b, false>;
    default:
      // The outward forms use write access, so the port is not read first; reading some ports has
      // side effects, such as switching banks.
      return peripheral_handler<In, op_mov, PortAccess::write, false>(form);
  }
}

// There is no relative parameter, because no memory form carries an offset byte: the operation
// receives the effective address itself, along with the byte read there.
template <class In, MemoryOp op>
constexpr Handler memory_handler(Operands form) {
  switch (form) {
    case O::direct:
      return memory<In, op, O::direct>;
    case O::indirect:
      return memory<In, op, O::indirect>;
    case O::indexed:
      return memory<In, op, O::indexed>;
    default:
      return nullptr;
  }
}

// The form says only where the 16-bit value comes from; the destination is a register pair named
// by its low register.
template <class In>
constexpr Handler movd_handler(Operands form) {
  switch (form) {
    case O::imm16_reg:
      return movd<In, O::imm16_reg>;
    case O::reg_reg:
      return movd<In, O::reg_reg>;
    // B is added to the immediate word modulo 0x10000: 0xFFF0 with B = 0x20 stores 0x0010 in the
    // pair.
    case O::imm16_b_reg:
      return movd<In, O::imm16_b_reg>;
    default:
      return nullptr;
  }
}

// Forms a and b fix the register number at 0 or 1 and fetch no operand byte. Form reg fetches one
// and keeps its low seven bits, so 0x81 names R1.
template <class In, SingleOp op, bool relative>
constexpr Handler single_handler(Operands form) {
  switch (form) {
    case O::a:
      return single<In, op, O::a, relative>;
    case O::b:
      return single<In, op, O::b, relative>;
    case O::reg:
      return single<In, op, O::reg, relative>;
    default:
      return nullptr;
  }
}

// ---- Jump conditions ----

constexpr bool always(int32_t) { return true; }
constexpr bool negative(int32_t st) { return (st & ST_N) != 0; }
constexpr bool zero(int32_t st) { return (st & ST_Z) != 0; }
constexpr bool carry(int32_t st) { return (st & ST_C) != 0; }
// Both bits must be clear, so a zero result does not count as positive: st = 0x20 fails here but
// passes not_negative, while st = 0x80 passes both.
constexpr bool positive(int32_t st) { return (st & (ST_N | ST_Z)) == 0; }
constexpr bool not_negative(int32_t st) { return (st & ST_N) == 0; }
constexpr bool not_zero(int32_t st) { return (st & ST_Z) == 0; }
constexpr bool no_carry(int32_t st) { return (st & ST_C) == 0; }

// ---- Mnemonics ----

// Instructions whose handler depends on the operand form.
struct Family {
  // Compared as a whole string, so MOV does not also match MOVP or MOVD.
  std::string_view mnemonic;
  // A chooser already bound to its operation, operand source and relative flag; only the form is
  // left to supply.
  Handler (*handler_for)(Operands form);
};

// One table per operand source. The last flag must be true exactly for the instructions that end
// in an offset byte, or the handler would leave that byte unfetched or take one too many. Names
// are unique here, so the order of entries does not matter.
template <class In>
constexpr Family families[] = {
    {"MOV", two_operand_handler<In, op_mov, false>},
    {"AND", two_operand_handler<In, op_and, false>},
    {"OR", two_operand_handler<In, op_or, false>},
    {"XOR", two_operand_handler<In, op_xor, false>},
    {"BTJO", two_operand_handler<In, op_btjo, true>},
    {"BTJZ", two_operand_handler<In, op_btjz, true>},
    {"ADD", two_operand_handler<In, op_add, false>},
    {"ADC", two_operand_handler<In, op_adc, false>},
    {"SUB", two_operand_handler<In, op_sub, false>},
    {"SBB", two_operand_handler<In, op_sbb, false>},
    {"MPY", two_operand_handler<In, op_mpy, false>},
    {"CMP", two_operand_handler<In, op_cmp, false>},
    {"DAC", two_operand_handler<In, op_dac, false>},
    {"DSB", two_operand_handler<In, op_dsb, false>},
    {"MOVP", movp_handler<In>},
    {"ANDP", peripheral_handler<In, op_and, PortAccess::read_modify_write, false>},
    {"ORP", peripheral_handler<In, op_or, PortAccess::read_modify_write, false>},
    {"XORP", peripheral_handler<In, op_xor, PortAccess::read_modify_write, false>},
    {"BTJOP", peripheral_handler<In, op_btjo, PortAccess::read, true>},
    {"BTJZP", peripheral_handler<In, op_btjz, PortAccess::read, true>},
    {"MOVD", movd_handler<In>},
    {"LDA", memory_handler<In, op_lda>},
    {"STA", memory_handler<In, op_sta>},
    {"BR", memory_handler<In, op_br>},
    {"CMPA", memory_handler<In, op_cmpa>},
    {"CALL", memory_handler<In, op_call>},
    {"DEC", single_handler<In, op_dec, false>},
    {"INC", single_handler<In, op_inc, false>},
    {"INV", single_handler<In, op_inv, false>},
    {"CLR", single_handler<In, op_clr, false>},
    {"XCHB", single_handler<In, op_xchb, false>},
    {"VLD", single_handler<In, op_vram_load, false>},
    {"PUSH", single_handler<In, op_push, false>},
    {"POP", single_handler<In, op_pop, false>},
    {"DJNZ", single_handler<In, op_djnz, true>},
    {"DECD", single_handler<In, op_decd, false>},
    {"RR", single_handler<In, op_rr, false>},
    {"RRC", single_handler<In, op_rrc, false>},
    {"RL", single_handler<In, op_rl, false>},
    {"RLC", single_handler<In, op_rlc, false>},
};

// Instructions with one handler of their own, matched with their form.
struct Fixed {
  std::string_view mnemonic;
  // Needed because PUSH and POP also appear among the families: only their st form belongs here.
  Operands form;
  Handler handler;
};

// Entries that do not mention In serve both operand sources. A form of none does not mean that no
// byte follows: the jumps fetch their offset themselves, and TSTA and TSTB name their register in
// the mnemonic.
template <class In>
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
    {"TSTA", O::none, single<In, op_test, O::a, false>},
    {"TSTB", O::none, single<In, op_test, O::b, false>},
    {"JMP", O::none, jump<In, always>},
    {"JN", O::none, jump<In, negative>},
    {"JZ", O::none, jump<In, zero>},
    {"JC", O::none, jump<In, carry>},
    {"JP", O::none, jump<In, positive>},
    {"JPZ", O::none, jump<In, not_negative>},
    {"JNZ", O::none, jump<In, not_zero>},
    {"JNC", O::none, jump<In, no_carry>},
    {"TRAP", O::trap, op_trap},
};

template <class In>
constexpr Handler handler_for(const OpcodeInfo& info) {
  // Tested first because a string_view must not be built from a null pointer.
  if (info.mnemonic == nullptr) return nullptr;
  const std::string_view mnemonic = info.mnemonic;
  // The fixed entries are searched before the families. In the other order POP with form st would
  // match the POP family, whose switch has no st case and would give nullptr; POP with form a
  // fails the form test here and goes on to the family.
  for (const Fixed& f : fixed<In>) {
    if (f.mnemonic == mnemonic && f.form == info.operands) return f.handler;
  }
  for (const Family& f : families<In>) {
    // The first name match decides, even if its chooser returns nullptr for the form.
    if (f.mnemonic == mnemonic) return f.handler_for(info.operands);
  }
  return nullptr;
}

}  // namespace handler_choice_detail

// The dispatch entry of one opcode: its handlers, cycles and length.  An
// opcode is implemented when the table names it (the handler's address
// is not compared: instrumented builds do not take that as a constant).
constexpr Dispatch dispatch_entry(int32_t opcode) {
  // The index is not checked; build_dispatch_table passes 0 to 255, which also fits the uint8_t
  // below.
  const OpcodeInfo& info = OPCODE_MAP[opcode];
  const uint8_t code = static_cast<uint8_t>(opcode);
  // Both slots get a real handler, so an opcode without a mnemonic can be dispatched like the
  // others, and its code is stored so that the shared handler can tell which opcode it was.
  if (info.mnemonic == nullptr) {
    return Dispatch{op_unimplemented, op_unimplemented, 0, 0, code, 1, false};
  }
  // Both handlers have the same type, so the compiler would not notice a swap: the window version
  // comes first, the bus version second. The bus one is called with a null byte pointer.
  return Dispatch{handler_choice_detail::handler_for<WindowOperands>(info),
                  handler_choice_detail::handler_for<BusOperands>(info),
                  info.cycles,
                  info.taken_extra,
                  code,
                  static_cast<uint8_t>(instruction_length(info)),
                  true};
}

}  // namespace vantor
