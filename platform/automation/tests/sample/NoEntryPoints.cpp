// A shared library that is no component: it has none of the four entry
// points. The tests register it as a class's server to see the error.
extern "C" int corvane_no_entry_points() { return 42; }
