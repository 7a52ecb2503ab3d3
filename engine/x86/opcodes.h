#pragma once
// Every instruction form the code generator emits, by name: its opcode
// byte(s), the ModRM reg field's opcode extension (/0 to /7) where the form
// has one, and a mandatory prefix. This is the machine layer's one table of
// opcodes; code builds instructions from its rows (insn::of), never from
// bytes of its own.
#include <cstdint>

namespace x86 {

// How a form's bytes are laid out.
enum class form : uint8_t {
    modrm,          // byte1, ModRM: the reg field is the extension or a register
    two_byte,       // 0x0F byte2, ModRM: likewise
    x87_pair,       // byte1 byte2, no ModRM; an x87 register number adds to byte2
    reg_in_opcode,  // byte1 plus the low bits of a register (REX.B above r7)
    plain,          // byte1 alone (with an immediate or a displacement, if any)
    vex128,         // VEX prefix for the map byte1 names (0x0F, 0x38 for 0F 38, 0x3A for 0F 3A), byte2, ModRM
    vex256,         // the same on 256-bit registers (VEX.L)
};

struct opcode {
    uint8_t byte1;
    uint8_t byte2;
    int8_t ext;  // the reg field's extension; -1 when the reg field names a register
    form kind;
    uint8_t prefix;  // a mandatory legacy prefix, 0 for none
    const char* name;
};

// name, layout, byte1, byte2, extension, prefix; the comment of each row is
// the instruction it encodes (Intel syntax; r = a register, m = memory).
#define X86_OPCODE_TABLE(X)                                                   \
    X(ADD_R_RM, modrm, 0x03, 0x00, -1, 0)           /* add r, r/m */          \
    X(OR_R_RM, modrm, 0x0B, 0x00, -1, 0)            /* or r, r/m */           \
    X(SBB_R_RM, modrm, 0x1B, 0x00, -1, 0)           /* sbb r, r/m */          \
    X(SUB_R_RM, modrm, 0x2B, 0x00, -1, 0)           /* sub r, r/m */          \
    X(XOR_RM_R, modrm, 0x31, 0x00, -1, 0)           /* xor r/m, r */          \
    X(CMP_R_RM, modrm, 0x3B, 0x00, -1, 0)           /* cmp r, r/m */          \
    X(PUSH_R, reg_in_opcode, 0x50, 0x00, -1, 0)     /* push r */              \
    X(POP_R, reg_in_opcode, 0x58, 0x00, -1, 0)      /* pop r */               \
    X(MOVSXD_R_RM, modrm, 0x63, 0x00, -1, 0)        /* movsxd r, r/m32 */     \
    X(PUSH_IMM32, plain, 0x68, 0x00, -1, 0)         /* push imm32 */          \
    X(IMUL_R_RM_IMM32, modrm, 0x69, 0x00, -1, 0)    /* imul r, r/m, imm32 */  \
    X(IMUL_R_RM_IMM8, modrm, 0x6B, 0x00, -1, 0)     /* imul r, r/m, imm8 */   \
    X(JCC_SHORT, plain, 0x70, 0x00, -1, 0)          /* jcc rel8 (+ cc) */     \
    X(OR_RM8_IMM8, modrm, 0x80, 0x00, 1, 0)         /* or r/m8, imm8 */       \
    X(AND_RM8_IMM8, modrm, 0x80, 0x00, 4, 0)        /* and r/m8, imm8 */      \
    X(ADD_RM_IMM32, modrm, 0x81, 0x00, 0, 0)        /* add r/m, imm32 */      \
    X(AND_RM_IMM32, modrm, 0x81, 0x00, 4, 0)        /* and r/m, imm32 */      \
    X(SUB_RM_IMM32, modrm, 0x81, 0x00, 5, 0)        /* sub r/m, imm32 */      \
    X(XOR_RM_IMM32, modrm, 0x81, 0x00, 6, 0)        /* xor r/m, imm32 */      \
    X(CMP_RM_IMM32, modrm, 0x81, 0x00, 7, 0)        /* cmp r/m, imm32 */      \
    X(ADD_RM_IMM8, modrm, 0x83, 0x00, 0, 0)         /* add r/m, imm8 */       \
    X(SUB_RM_IMM8, modrm, 0x83, 0x00, 5, 0)         /* sub r/m, imm8 */       \
    X(TEST_RM8_R, modrm, 0x84, 0x00, -1, 0)         /* test r/m8, r8 */       \
    X(TEST_RM_R, modrm, 0x85, 0x00, -1, 0)          /* test r/m, r */         \
    X(MOV_RM_R, modrm, 0x89, 0x00, -1, 0)           /* mov r/m, r */          \
    X(MOV_R_RM, modrm, 0x8B, 0x00, -1, 0)           /* mov r, r/m */          \
    X(LEA_R_M, modrm, 0x8D, 0x00, -1, 0)            /* lea r, m */            \
    X(NOP, plain, 0x90, 0x00, -1, 0)                /* nop */                 \
    X(MOV_R_IMM, reg_in_opcode, 0xB8, 0x00, -1, 0)  /* mov r, imm32/imm64 */  \
    X(SHL_RM_IMM8, modrm, 0xC1, 0x00, 4, 0)         /* shl r/m, imm8 */       \
    X(SHR_RM_IMM8, modrm, 0xC1, 0x00, 5, 0)         /* shr r/m, imm8 */       \
    X(SAR_RM_IMM8, modrm, 0xC1, 0x00, 7, 0)         /* sar r/m, imm8 */       \
    X(RET, plain, 0xC3, 0x00, -1, 0)                /* ret */                 \
    X(MOV_RM_IMM32, modrm, 0xC7, 0x00, 0, 0)        /* mov r/m, imm32 */      \
    X(FADD_STI, x87_pair, 0xD8, 0xC0, -1, 0)        /* fadd st, st(i) */      \
    X(FMUL_STI, x87_pair, 0xD8, 0xC8, -1, 0)        /* fmul st, st(i) */      \
    X(FCOM_STI, x87_pair, 0xD8, 0xD0, -1, 0)        /* fcom st(i) */          \
    X(FSUB_STI, x87_pair, 0xD8, 0xE0, -1, 0)        /* fsub st, st(i) */      \
    X(FSUBR_STI, x87_pair, 0xD8, 0xE8, -1, 0)       /* fsubr st, st(i) */     \
    X(FDIV_STI, x87_pair, 0xD8, 0xF0, -1, 0)        /* fdiv st, st(i) */      \
    X(FDIVR_STI, x87_pair, 0xD8, 0xF8, -1, 0)       /* fdivr st, st(i) */     \
    X(FLD_STI, x87_pair, 0xD9, 0xC0, -1, 0)         /* fld st(i) */           \
    X(FXCH_STI, x87_pair, 0xD9, 0xC8, -1, 0)        /* fxch st(i) */          \
    X(FCHS, x87_pair, 0xD9, 0xE0, -1, 0)            /* fchs */                \
    X(FABS, x87_pair, 0xD9, 0xE1, -1, 0)            /* fabs */                \
    X(FLDZ, x87_pair, 0xD9, 0xEE, -1, 0)            /* fldz */                \
    X(FDECSTP, x87_pair, 0xD9, 0xF6, -1, 0)         /* fdecstp */             \
    X(FINCSTP, x87_pair, 0xD9, 0xF7, -1, 0)         /* fincstp */             \
    X(FSQRT, x87_pair, 0xD9, 0xFA, -1, 0)           /* fsqrt */               \
    X(FRNDINT, x87_pair, 0xD9, 0xFC, -1, 0)         /* frndint */             \
    X(FLDENV_M, modrm, 0xD9, 0x00, 4, 0)            /* fldenv m28 */          \
    X(FLDCW_M16, modrm, 0xD9, 0x00, 5, 0)           /* fldcw m16 */           \
    X(FNSTENV_M, modrm, 0xD9, 0x00, 6, 0)           /* fnstenv m28 */         \
    X(FNSTCW_M16, modrm, 0xD9, 0x00, 7, 0)          /* fnstcw m16 */          \
    X(FUCOMPP, x87_pair, 0xDA, 0xE9, -1, 0)         /* fucompp */             \
    X(FILD_M32, modrm, 0xDB, 0x00, 0, 0)            /* fild dword m */        \
    X(FLD_M80, modrm, 0xDB, 0x00, 5, 0)             /* fld tbyte m */         \
    X(FSTP_M80, modrm, 0xDB, 0x00, 7, 0)            /* fstp tbyte m */        \
    X(FADD_M64, modrm, 0xDC, 0x00, 0, 0)            /* fadd qword m */        \
    X(FMUL_M64, modrm, 0xDC, 0x00, 1, 0)            /* fmul qword m */        \
    X(FCOM_M64, modrm, 0xDC, 0x00, 2, 0)            /* fcom qword m */        \
    X(FCOMP_M64, modrm, 0xDC, 0x00, 3, 0)           /* fcomp qword m */       \
    X(FSUB_M64, modrm, 0xDC, 0x00, 4, 0)            /* fsub qword m */        \
    X(FSUBR_M64, modrm, 0xDC, 0x00, 5, 0)           /* fsubr qword m */       \
    X(FDIV_M64, modrm, 0xDC, 0x00, 6, 0)            /* fdiv qword m */        \
    X(FDIVR_M64, modrm, 0xDC, 0x00, 7, 0)           /* fdivr qword m */       \
    X(FLD_M64, modrm, 0xDD, 0x00, 0, 0)             /* fld qword m */         \
    X(FST_M64, modrm, 0xDD, 0x00, 2, 0)             /* fst qword m */         \
    X(FSTP_M64, modrm, 0xDD, 0x00, 3, 0)            /* fstp qword m */        \
    X(FFREE_STI, x87_pair, 0xDD, 0xC0, -1, 0)       /* ffree st(i) */         \
    X(FSTP_STI, x87_pair, 0xDD, 0xD8, -1, 0)        /* fstp st(i) */          \
    X(FUCOM_STI, x87_pair, 0xDD, 0xE0, -1, 0)       /* fucom st(i) */         \
    X(FADDP, x87_pair, 0xDE, 0xC1, -1, 0)           /* faddp: st(1) + st */   \
    X(FMULP, x87_pair, 0xDE, 0xC9, -1, 0)           /* fmulp: st(1) * st */   \
    X(FSUBP, x87_pair, 0xDE, 0xE9, -1, 0)           /* fsubp: st(1) - st */   \
    X(FDIVP, x87_pair, 0xDE, 0xF9, -1, 0)           /* fdivp: st(1) / st */   \
    X(FNSTSW_AX, x87_pair, 0xDF, 0xE0, -1, 0)       /* fnstsw ax */           \
    X(JMP_NEAR, plain, 0xE9, 0x00, -1, 0)           /* jmp rel32 */           \
    X(JMP_SHORT, plain, 0xEB, 0x00, -1, 0)          /* jmp rel8 */            \
    X(TEST_RM8_IMM8, modrm, 0xF6, 0x00, 0, 0)       /* test r/m8, imm8 */     \
    X(NOT_RM, modrm, 0xF7, 0x00, 2, 0)              /* not r/m */             \
    X(NEG_RM, modrm, 0xF7, 0x00, 3, 0)              /* neg r/m */             \
    X(INC_RM, modrm, 0xFF, 0x00, 0, 0)              /* inc r/m */             \
    X(CALL_RM, modrm, 0xFF, 0x00, 2, 0)             /* call r/m */            \
    X(JMP_RM, modrm, 0xFF, 0x00, 4, 0)              /* jmp r/m */             \
    X(MOVSD_X_M, two_byte, 0x0F, 0x10, -1, 0xF2)    /* movsd xmm, m64 */      \
    X(MOVSD_M_X, two_byte, 0x0F, 0x11, -1, 0xF2)    /* movsd m64, xmm */      \
    X(NOP_RM, two_byte, 0x0F, 0x1F, 0, 0)           /* nop r/m */             \
    X(MOVAPD_X_XM, two_byte, 0x0F, 0x28, -1, 0x66)  /* movapd xmm, xmm/m128 */ \
    X(CVTSI2SD_X_RM, two_byte, 0x0F, 0x2A, -1, 0xF2) /* cvtsi2sd xmm, r/m32 */ \
    X(CVTSD2SI_R_M, two_byte, 0x0F, 0x2D, -1, 0xF2) /* cvtsd2si r, m64 */     \
    X(CMOVNE_R_RM, two_byte, 0x0F, 0x45, -1, 0)     /* cmovne r, r/m */       \
    X(XORPD_X_XM, two_byte, 0x0F, 0x57, -1, 0x66)   /* xorpd xmm, xmm/m128 */ \
    X(ADDSD_X_XM, two_byte, 0x0F, 0x58, -1, 0xF2)   /* addsd xmm, xmm/m64 */  \
    X(MULSD_X_XM, two_byte, 0x0F, 0x59, -1, 0xF2)   /* mulsd xmm, xmm/m64 */  \
    X(SUBSD_X_XM, two_byte, 0x0F, 0x5C, -1, 0xF2)   /* subsd xmm, xmm/m64 */  \
    X(DIVSD_X_XM, two_byte, 0x0F, 0x5E, -1, 0xF2)   /* divsd xmm, xmm/m64 */  \
    X(MOVQ_X_RM, two_byte, 0x0F, 0x6E, -1, 0x66)    /* movq xmm, r/m64 (REX.W) */ \
    X(JCC_NEAR, two_byte, 0x0F, 0x80, -1, 0)        /* jcc rel32 (+ cc) */    \
    X(LDMXCSR_M32, two_byte, 0x0F, 0xAE, 2, 0)      /* ldmxcsr m32 */         \
    X(STMXCSR_M32, two_byte, 0x0F, 0xAE, 3, 0)      /* stmxcsr m32 */         \
    X(IMUL_R_RM, two_byte, 0x0F, 0xAF, -1, 0)       /* imul r, r/m */           \
    X(VMOVUPD_Y_M, vex256, 0x0F, 0x10, -1, 0x66)    /* vmovupd ymm, m256 */     \
    X(VMOVUPD_M_Y, vex256, 0x0F, 0x11, -1, 0x66)    /* vmovupd m256, ymm */     \
    X(VMOVAPD_Y_Y, vex256, 0x0F, 0x28, -1, 0x66)    /* vmovapd ymm, ymm */      \
    X(VXORPD_Y_Y_Y, vex256, 0x0F, 0x57, -1, 0x66)   /* vxorpd ymm, ymm, ymm */  \
    X(VADDPD_Y_Y_YM, vex256, 0x0F, 0x58, -1, 0x66)  /* vaddpd ymm, ymm, ymm/m256 */ \
    X(VMULPD_Y_Y_YM, vex256, 0x0F, 0x59, -1, 0x66)  /* vmulpd ymm, ymm, ymm/m256 */ \
    X(VSUBPD_Y_Y_YM, vex256, 0x0F, 0x5C, -1, 0x66)  /* vsubpd ymm, ymm, ymm/m256 */ \
    X(VDIVPD_Y_Y_YM, vex256, 0x0F, 0x5E, -1, 0x66)  /* vdivpd ymm, ymm, ymm/m256 */ \
    X(VZEROUPPER, vex128, 0x0F, 0x77, -1, 0)        /* vzeroupper */            \
    X(VADDSD_X_X_XM, vex128, 0x0F, 0x58, -1, 0xF2)  /* vaddsd xmm, xmm, xmm/m64 */ \
    X(VMULSD_X_X_XM, vex128, 0x0F, 0x59, -1, 0xF2)  /* vmulsd xmm, xmm, xmm/m64 */ \
    X(VSUBSD_X_X_XM, vex128, 0x0F, 0x5C, -1, 0xF2)  /* vsubsd xmm, xmm, xmm/m64 */ \
    X(VDIVSD_X_X_XM, vex128, 0x0F, 0x5E, -1, 0xF2)  /* vdivsd xmm, xmm, xmm/m64 */ \
    X(VBROADCASTSD_Y_XM, vex256, 0x38, 0x19, -1, 0x66) /* vbroadcastsd ymm, xmm/m64 */ \
    X(VMOVSD_X_M, vex128, 0x0F, 0x10, -1, 0xF2)     /* vmovsd xmm, m64 */       \
    X(VMOVSD_M_X, vex128, 0x0F, 0x11, -1, 0xF2)     /* vmovsd m64, xmm */       \
    X(VMOVHPD_X_X_M, vex128, 0x0F, 0x16, -1, 0x66)  /* vmovhpd xmm, xmm, m64 */ \
    X(VMOVHPD_M_X, vex128, 0x0F, 0x17, -1, 0x66)    /* vmovhpd m64, xmm */      \
    X(VSHUFPD_Y_Y_YM, vex256, 0x0F, 0xC6, -1, 0x66) /* vshufpd ymm, ymm, ymm/m256, imm8 */ \
    X(VPERM2F128_Y_Y_YM, vex256, 0x3A, 0x06, -1, 0x66) /* vperm2f128 ymm, ymm, ymm/m256, imm8 */ \
    X(VINSERTF128_Y_Y_XM, vex256, 0x3A, 0x18, -1, 0x66) /* vinsertf128 ymm, ymm, xmm/m128, imm8 */ \
    X(VEXTRACTF128_XM_Y, vex256, 0x3A, 0x19, -1, 0x66) /* vextractf128 xmm/m128, ymm, imm8 */

namespace op {
#define X86_OPCODE_ROW(name, kind, byte1, byte2, ext, prefix) \
    inline constexpr opcode name{byte1, byte2, ext, form::kind, prefix, #name};
X86_OPCODE_TABLE(X86_OPCODE_ROW)
#undef X86_OPCODE_ROW

// Every row, in table order.
inline constexpr const opcode* all[] = {
#define X86_OPCODE_ADDRESS(name, kind, byte1, byte2, ext, prefix) &name,
    X86_OPCODE_TABLE(X86_OPCODE_ADDRESS)
#undef X86_OPCODE_ADDRESS
};
}  // namespace op

}  // namespace x86
