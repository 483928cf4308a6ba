// The guest fault handler: a host SIGSEGV or SIGBUS raised by the runtime's own code
// while a guest call runs on the thread (a memory callback or handler touching unmapped
// or protected guest memory) ends in the crash dump and a fatal log line. So does a fault
// at a guest address (below 4 GB, or in the alias view) while an HLE handler runs on the
// thread, in whatever loaded object it happens (a wild guest pointer handed to the host
// C library, say). Every other fault, the JIT's fast-memory faults and the Java VM's own
// among them (its compiled code is in no loaded object), goes to the handler that was
// installed before.
#pragma once

// Installs the handler for SIGSEGV and SIGBUS once (idempotent), chaining to the
// previous handlers. Under a Java VM this needs the VM's signal-chaining library.
void guest_fault_handler_install();

// Name of the HLE handler running on this thread; null outside handlers and while guest
// code that a handler called runs. Static TLS, so the fault handler may read it.
extern constinit thread_local const char* guest_running_handler __attribute__((tls_model("initial-exec")));

// Marks the thread as running the handler `name` (null: none) for its lifetime.
class RunningHandler {
public:
    explicit RunningHandler(const char* name) : previous_(guest_running_handler) { guest_running_handler = name; }
    ~RunningHandler() { guest_running_handler = previous_; }
    RunningHandler(const RunningHandler&) = delete;
    RunningHandler& operator=(const RunningHandler&) = delete;

private:
    const char* previous_;
};
