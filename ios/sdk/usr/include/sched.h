/* Scheduling of the device's C library. */
#ifndef _SCHED_H_
#define _SCHED_H_

struct sched_param {
  int sched_priority;
  char __opaque[4];
};

#ifdef __cplusplus
extern "C"
#endif
    int
    sched_yield(void);

#endif
