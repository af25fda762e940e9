/* The C types of the device's ABI (Darwin, ILP32 on armv7, LP64 on arm64). */
#ifndef _SYS__TYPES_H_
#define _SYS__TYPES_H_

typedef signed char __int8_t;
typedef unsigned char __uint8_t;
typedef short __int16_t;
typedef unsigned short __uint16_t;
typedef int __int32_t;
typedef unsigned int __uint32_t;
/* long long has 64 bits on both architectures; long would shrink to 32 on armv7. */
typedef long long __int64_t;
typedef unsigned long long __uint64_t;

/* long is as wide as a pointer under both ILP32 and LP64, which makes one definition enough. */
typedef long __darwin_intptr_t;
typedef unsigned int __darwin_natural_t;
/* Taken from the compiler, so that size_t is exactly the type of sizeof on each architecture; C++
   also requires this for operator new. */
typedef __SIZE_TYPE__ __darwin_size_t;
typedef long __darwin_ssize_t;
typedef __PTRDIFF_TYPE__ __darwin_ptrdiff_t;
typedef __WCHAR_TYPE__ __darwin_wchar_t;
typedef int __darwin_ct_rune_t;
typedef int __darwin_rune_t;
typedef int __darwin_wint_t;
typedef unsigned long __darwin_clock_t;
/* With a 32-bit long, armv7 can count no further than 2^31 - 1 seconds. */
typedef long __darwin_time_t;
typedef __int64_t __darwin_off_t;
typedef __int32_t __darwin_pid_t;
typedef __uint32_t __darwin_uid_t;
typedef __uint32_t __darwin_gid_t;
typedef __uint16_t __darwin_mode_t;
typedef __int32_t __darwin_suseconds_t;
typedef __builtin_va_list __darwin_va_list;

/* The conversion state of the multibyte functions: 128 bytes. */
typedef union {
  /* The array sets the size; the long long beside it raises the alignment above that of char. */
  char __mbstate8[128];
  long long _mbstateL;
} __mbstate_t;
typedef __mbstate_t __darwin_mbstate_t;

/* pthread objects: a signature and opaque room of the sizes the C library declares. */
#if defined(__LP64__)
#define __PTHREAD_SIZE__ 8176
/* The sizes leave out __sig, a long of 8 bytes here: a mutex takes 8 + 56 = 64 bytes. They must
   agree with the library, which writes into objects the caller allocates; with too little room it
   would overwrite what lies next to them. */
#define __PTHREAD_ATTR_SIZE__ 56
#define __PTHREAD_MUTEXATTR_SIZE__ 8
#define __PTHREAD_MUTEX_SIZE__ 56
#define __PTHREAD_CONDATTR_SIZE__ 8
#define __PTHREAD_COND_SIZE__ 40
#define __PTHREAD_ONCE_SIZE__ 8
#define __PTHREAD_RWLOCK_SIZE__ 192
#define __PTHREAD_RWLOCKATTR_SIZE__ 16
#else
/* Here __sig takes 4 bytes, so a mutex is 4 + 40 = 44 bytes and a thread, with its handler
   pointer, 4 + 4 + 4088 = 4096. */
#define __PTHREAD_SIZE__ 4088
#define __PTHREAD_ATTR_SIZE__ 36
#define __PTHREAD_MUTEXATTR_SIZE__ 8
#define __PTHREAD_MUTEX_SIZE__ 40
#define __PTHREAD_CONDATTR_SIZE__ 4
#define __PTHREAD_COND_SIZE__ 24
#define __PTHREAD_ONCE_SIZE__ 4
#define __PTHREAD_RWLOCK_SIZE__ 124
#define __PTHREAD_RWLOCKATTR_SIZE__ 12
#endif

/* Cleanup handlers form a linked list, headed by __cleanup_stack in the thread's structure. */
struct __darwin_pthread_handler_rec {
  void (*__routine)(void*);
  void* __arg;
  struct __darwin_pthread_handler_rec* __next;
};
struct _opaque_pthread_t {
  long __sig;
  struct __darwin_pthread_handler_rec* __cleanup_stack;
  char __opaque[__PTHREAD_SIZE__];
};
struct _opaque_pthread_attr_t {
  long __sig;
  char __opaque[__PTHREAD_ATTR_SIZE__];
};
struct _opaque_pthread_mutex_t {
  /* The signature has to stay first, because the static initializers in pthread.h fill the members
     by position. */
  long __sig;
  char __opaque[__PTHREAD_MUTEX_SIZE__];
};
struct _opaque_pthread_mutexattr_t {
  long __sig;
  char __opaque[__PTHREAD_MUTEXATTR_SIZE__];
};
struct _opaque_pthread_cond_t {
  long __sig;
  char __opaque[__PTHREAD_COND_SIZE__];
};
struct _opaque_pthread_condattr_t {
  long __sig;
  char __opaque[__PTHREAD_CONDATTR_SIZE__];
};
struct _opaque_pthread_once_t {
  long __sig;
  char __opaque[__PTHREAD_ONCE_SIZE__];
};
struct _opaque_pthread_rwlock_t {
  long __sig;
  char __opaque[__PTHREAD_RWLOCK_SIZE__];
};
struct _opaque_pthread_rwlockattr_t {
  long __sig;
  char __opaque[__PTHREAD_RWLOCKATTR_SIZE__];
};

/* A thread is handled by pointer, while the types below, up to the key, are the structures
   themselves and take their full size wherever they are declared. */
typedef struct _opaque_pthread_t* __darwin_pthread_t;
typedef struct _opaque_pthread_attr_t __darwin_pthread_attr_t;
typedef struct _opaque_pthread_mutex_t __darwin_pthread_mutex_t;
typedef struct _opaque_pthread_mutexattr_t __darwin_pthread_mutexattr_t;
typedef struct _opaque_pthread_cond_t __darwin_pthread_cond_t;
typedef struct _opaque_pthread_condattr_t __darwin_pthread_condattr_t;
typedef struct _opaque_pthread_once_t __darwin_pthread_once_t;
typedef struct _opaque_pthread_rwlock_t __darwin_pthread_rwlock_t;
typedef struct _opaque_pthread_rwlockattr_t __darwin_pthread_rwlockattr_t;
typedef unsigned long __darwin_pthread_key_t;

#endif
