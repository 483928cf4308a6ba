/* Minimal bionic-style <sys/system_properties.h> for guest test code. */
#ifndef RAVIX_GUEST_SYS_SYSTEM_PROPERTIES_H
#define RAVIX_GUEST_SYS_SYSTEM_PROPERTIES_H

#define PROP_VALUE_MAX 92
int __system_property_get(const char* name, char* value);

#endif
