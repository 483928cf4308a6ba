// libldtop: ARM code that needs libldthumb and libldcore.
extern int thumb_add3(int a, int b, int c);
extern int core_add(int a, int b);
extern int shared_name(void);

int top_sum(int a, int b, int c, int d) { return core_add(thumb_add3(a, b, c), d); }
int top_call_shared(void) { return shared_name(); }
