// The process's first instruction on armv7 (the entry of LC_UNIXTHREAD): the stack holds argc,
// then argv. There is no C library start file without the vendor's SDK, so this is it: main's
// result goes to exit. ARM code, as the thread state's pc names it without the Thumb bit.
extern "C" [[gnu::naked, gnu::target("arm")]] void start() asm("start");

extern "C" void start() {
  asm("ldr r0, [sp]\n"
      "add r1, sp, #4\n"
      "bic sp, sp, #7\n"
      "bl _main\n"
      "bl _exit\n");
}
