/* String and memory functions of the device's C library. */
#ifndef _STRING_H_
#define _STRING_H_

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif
void* memchr(const void*, int, size_t);
int memcmp(const void*, const void*, size_t);
/* The two blocks must not overlap; memmove is the one that allows it. */
void* memcpy(void*, const void*, size_t);
void* memmove(void*, const void*, size_t);
void* memset(void*, int, size_t);
char* strcat(char*, const char*);
char* strchr(const char*, int);
int strcmp(const char*, const char*);
int strcoll(const char*, const char*);
char* strcpy(char*, const char*);
size_t strcspn(const char*, const char*);
char* strerror(int);
size_t strlen(const char*);
char* strncat(char*, const char*, size_t);
int strncmp(const char*, const char*, size_t);
/* Writes exactly the given count: a shorter source is padded with zeros, and one of that length or
   longer leaves no terminator. */
char* strncpy(char*, const char*, size_t);
char* strpbrk(const char*, const char*);
char* strrchr(const char*, int);
size_t strspn(const char*, const char*);
char* strstr(const char*, const char*);
/* The position is kept inside the library between calls, so two scans cannot be interleaved. */
char* strtok(char*, const char*);
size_t strxfrm(char*, const char*, size_t);
#ifdef __cplusplus
}
#endif

#endif
