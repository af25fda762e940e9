/* What the app takes of the device's POSIX calls. */
#ifndef _UNISTD_H_
#define _UNISTD_H_

#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif
pid_t getpid(void);
#ifdef __cplusplus
}
#endif

#endif
