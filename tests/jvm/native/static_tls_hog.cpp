// A library that takes 1 KB of the process's static TLS when it is loaded (initial-exec
// TLS), leaving the runtime what a JVM that has loaded more libraries would leave it.
__attribute__((tls_model("initial-exec"))) thread_local char static_tls_block[1024];

extern "C" __attribute__((visibility("default"))) char* static_tls_hog() { return static_tls_block; }
