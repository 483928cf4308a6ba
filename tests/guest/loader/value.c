// A library whose only job is to exist with a given set of DT_NEEDED entries.
int discover_value(void) { return 7; }
