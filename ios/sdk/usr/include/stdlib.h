/* General utilities of the device's C library. */
#ifndef _STDLIB_H_
#define _STDLIB_H_

#include <stddef.h>
#include <sys/_types.h>

#define EXIT_FAILURE 1
#define EXIT_SUCCESS 0
#define RAND_MAX 0x7fffffff
/* The longest multibyte character depends on the locale, so this is a call and cannot size a
   static array. */
#define MB_CUR_MAX (___mb_cur_max())

#ifdef __cplusplus
extern "C" {
#endif
typedef struct {
  int quot, rem;
} div_t;
typedef struct {
  long quot, rem;
} ldiv_t;
typedef struct {
  long long quot, rem;
} lldiv_t;

int ___mb_cur_max(void);
/* The attribute lets the compiler drop whatever follows a call, so the function must not return. */
void abort(void) __attribute__((__noreturn__));
/* The attribute says the result depends on the argument alone, so equal calls may be merged. The
   most negative int has no positive counterpart. */
int abs(int) __attribute__((__const__));
int atexit(void (*)(void));
double atof(const char*);
int atoi(const char*);
long atol(const char*);
long long atoll(const char*);
void* bsearch(const void*, const void*, size_t, size_t, int (*)(const void*, const void*));
void* calloc(size_t, size_t);
div_t div(int, int) __attribute__((__const__));
void exit(int) __attribute__((__noreturn__));
void _Exit(int) __attribute__((__noreturn__));
void free(void*);
char* getenv(const char*);
long labs(long) __attribute__((__const__));
ldiv_t ldiv(long, long) __attribute__((__const__));
long long llabs(long long);
lldiv_t lldiv(long long, long long);
void* malloc(size_t);
int mblen(const char*, size_t);
size_t mbstowcs(wchar_t*, const char*, size_t);
int mbtowc(wchar_t*, const char*, size_t);
/* Returns the error number and leaves errno alone; the alignment must be a power of two and a
   multiple of the pointer size. */
int posix_memalign(void**, size_t, size_t);
void qsort(void*, size_t, size_t, int (*)(const void*, const void*));
int rand(void);
/* On failure the old block stays allocated, so keep its pointer until the result is known. */
void* realloc(void*, size_t);
void srand(unsigned);
double strtod(const char*, char**);
float strtof(const char*, char**);
/* Out-of-range text is clamped to a long, on armv7 at 2147483647. */
long strtol(const char*, char**, int);
long double strtold(const char*, char**);
long long strtoll(const char*, char**, int);
unsigned long strtoul(const char*, char**, int);
unsigned long long strtoull(const char*, char**, int);
int system(const char*);
size_t wcstombs(char*, const wchar_t*, size_t);
int wctomb(char*, wchar_t);
#ifdef __cplusplus
}
#endif

#endif
