/* Minimal bionic-style <ctype.h> for guest test code (functions, no macros). */
#ifndef RAVIX_GUEST_CTYPE_H
#define RAVIX_GUEST_CTYPE_H

/* Declares the character tests as real functions, with the class bits and table pointers bionic
   exports. Each class has its own bit so that one table byte can combine several: _CTYPE_U |
   _CTYPE_X is 0x41. */
#define _CTYPE_U 0x01
#define _CTYPE_L 0x02
#define _CTYPE_N 0x04
#define _CTYPE_S 0x08
#define _CTYPE_P 0x10
#define _CTYPE_C 0x20
#define _CTYPE_X 0x40
#define _CTYPE_B 0x80

/* These are pointer variables: declaring them as arrays would index the pointer's own bytes
   instead of the table. */
extern const char* _ctype_;
extern const short* _tolower_tab_;
extern const short* _toupper_tab_;

int isalnum(int c);
int isalpha(int c);
int isblank(int c);
int iscntrl(int c);
int isdigit(int c);
int isgraph(int c);
int islower(int c);
int isprint(int c);
int ispunct(int c);
int isspace(int c);
int isupper(int c);
int isxdigit(int c);
int tolower(int c);
int toupper(int c);

#endif
