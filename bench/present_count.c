/* Counts the pictures a program shows, for bench/peers: preloaded, it wraps the calls that present a
 * picture and keeps, in the file named by PRESENT_COUNT_FILE, the count and the milliseconds from the
 * process's start to its first picture. The file is rewritten in place on each picture, so a reader
 * always sees one whole line. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { kLine = 64 };

static char* line;
static unsigned long long count;
static double firstMs = -1;
/* SDL's own present may swap through the same exported calls: count the outermost one only. */
static __thread int depth;

static double msSinceStart(void) {
  char buf[1024];
  int fd = open("/proc/self/stat", O_RDONLY);
  if (fd < 0) return -1;
  ssize_t n = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (n <= 0) return -1;
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  if (!p) return -1;
  /* Field 22, the start time in clock ticks since boot; p points at the end of field 2. */
  for (int field = 2; field < 22 && p; ++field) p = strchr(p + 1, ' ');
  if (!p) return -1;
  double ticks = strtod(p + 1, NULL);
  struct timespec boot;
  clock_gettime(CLOCK_BOOTTIME, &boot);
  return boot.tv_sec * 1e3 + boot.tv_nsec / 1e6 - ticks * 1e3 / sysconf(_SC_CLK_TCK);
}

static void counted(void) {
  ++count;
  if (count == 1) firstMs = msSinceStart();
  if (!line) {
    const char* path = getenv("PRESENT_COUNT_FILE");
    int fd = path ? open(path, O_RDWR | O_CREAT | O_TRUNC, 0644) : -1;
    if (fd < 0 || ftruncate(fd, kLine) != 0) return;
    void* m = mmap(NULL, kLine, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (m == MAP_FAILED) return;
    line = m;
  }
  char text[kLine];
  int n = snprintf(text, sizeof text, "%llu %.1f", count, firstMs);
  memset(text + n, ' ', kLine - 1 - n);
  text[kLine - 1] = '\n';
  memcpy(line, text, kLine);
}

#define WRAP(ret, name, params, args)                          \
  ret name params {                                            \
    static ret(*real) params;                                  \
    if (!real) real = (ret(*) params)dlsym(RTLD_NEXT, #name);  \
    if (depth++ == 0) counted();                               \
    real args;                                                 \
    --depth;                                                   \
  }

WRAP(void, SDL_RenderPresent, (void* renderer), (renderer))
WRAP(void, SDL_GL_SwapWindow, (void* window), (window))
WRAP(void, glXSwapBuffers, (void* display, unsigned long drawable), (display, drawable))
