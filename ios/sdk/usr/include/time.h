/* Time of the device's C library. */
#ifndef _TIME_H_
#define _TIME_H_

#include <stddef.h>
#include <sys/_types.h>

typedef __darwin_time_t time_t;
typedef __darwin_clock_t clock_t;

struct tm {
  /* tm_mon counts from 0 and tm_year from 1900, so January 2000 is 0 and 100. */
  int tm_sec, tm_min, tm_hour, tm_mday, tm_mon, tm_year, tm_wday, tm_yday, tm_isdst;
  long tm_gmtoff;
  char* tm_zone;
};
struct timespec {
  __darwin_time_t tv_sec;
  /* Must lie from 0 to 999999999, or nanosleep refuses the time. */
  long tv_nsec;
};

#define CLOCKS_PER_SEC 1000000

#ifdef __cplusplus
extern "C" {
#endif
char* asctime(const struct tm*);
clock_t clock(void);
char* ctime(const time_t*);
double difftime(time_t, time_t);
/* The result points to storage that later calls may overwrite, so copy what must last. */
struct tm* gmtime(const time_t*);
struct tm* localtime(const time_t*);
time_t mktime(struct tm*);
size_t strftime(char*, size_t, const char*, const struct tm*);
time_t time(time_t*);
int nanosleep(const struct timespec*, struct timespec*);
#ifdef __cplusplus
}
#endif

#endif
