/* libdlpeer: loaded after libdltest; shares one export name with it. */
typedef unsigned int u32;

u32 dl_both(void) { return 2; }
u32 dl_peer_only(void) { return 3; }
