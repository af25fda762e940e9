/* Wide character classes of the device's C library. */
#ifndef _WCTYPE_H_
#define _WCTYPE_H_

#include <wchar.h>

typedef unsigned long wctype_t;
typedef int wctrans_t;

#ifdef __cplusplus
extern "C" {
#endif
/* The argument must be WEOF or a valid wide character. */
int iswalnum(wint_t);
int iswalpha(wint_t);
int iswblank(wint_t);
int iswcntrl(wint_t);
int iswdigit(wint_t);
int iswgraph(wint_t);
int iswlower(wint_t);
int iswprint(wint_t);
int iswpunct(wint_t);
int iswspace(wint_t);
int iswupper(wint_t);
int iswxdigit(wint_t);
/* The class comes from wctype, which gives 0 for a name it does not know; use it under the same
   locale setting. */
int iswctype(wint_t, wctype_t);
wctype_t wctype(const char*);
wint_t towlower(wint_t);
wint_t towupper(wint_t);
wint_t towctrans(wint_t, wctrans_t);
wctrans_t wctrans(const char*);
#ifdef __cplusplus
}
#endif

#endif
