// A module for the module loader's tests (module_test.cpp): its entry point answers 42. Built a
// second time with NB_FIXTURE_UNBOUND, its entry point calls a function no program defines, as a
// module built against another program would.
extern "C" {
#ifdef NB_FIXTURE_UNBOUND
int nb_fixture_nobody_defines(void);
int nb_fixture_entry(void) { return nb_fixture_nobody_defines(); }
#else
int nb_fixture_entry(void) { return 42; }
#endif
}
