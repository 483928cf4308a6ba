// The guest fault handler: a host SIGSEGV or SIGBUS raised by the runtime's own code
// while a guest call runs on the thread (a memory callback or handler touching unmapped
// or protected guest memory) ends in the crash dump and a fatal log line. Every other
// fault, the JIT's fast-memory faults and the Java VM's own among them, goes to the
// handler that was installed before.
#pragma once

// Installs the handler for SIGSEGV and SIGBUS once (idempotent), chaining to the
// previous handlers. Under a Java VM this needs the VM's signal-chaining library.
void guest_fault_handler_install();
