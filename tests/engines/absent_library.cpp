// A library that the module test-needs-absent links against and the loader cannot find.
extern "C" __attribute__((visibility("default"))) int stretchblt_test_absent() {
  return 1;
}
