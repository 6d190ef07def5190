// Linked into the game's programs only.
#if defined(__SANITIZE_ADDRESS__)
// The sound and window library (and the desktop bus it talks to) keeps some memory until the
// process ends; the leak check of sanitizer builds would count it when main returns and turn the
// exit code 0 into 1.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL2\nleak:libdbus-1"; }
#endif
