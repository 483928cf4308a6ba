// A failure of the JIT while it translates guest code: dynarmic's assertions (and any
// other way to std::terminate) on a thread whose JIT is translating a block end in the
// crash dump and a fatal line that names the instruction being translated, as other
// guest code the runtime cannot run does, instead of a bare abort.
#pragma once

// Installs the terminate handler once (idempotent); a terminate on any other thread, or
// outside a translation, goes to the handler that was installed before.
void translation_fault_install();
