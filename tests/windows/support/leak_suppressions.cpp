// Leaks that LeakSanitizer would report at the exit of every window test program, inside the
// system's font and desktop-bus libraries rather than in our code (the xcb platform talks to the
// session bus; libdbus keeps a buffer to the end). The sanitizer runtime asks for this list itself,
// so the tests are clean however they are started, under CTest or by hand; without a sanitizer
// nothing calls it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libdbus\n";
}
