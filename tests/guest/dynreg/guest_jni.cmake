# Flags for guest code built against the JDK's jni.h (32-bit types on the guest target);
# include/ holds the empty <stdio.h> that jni.h asks for.
set(RAVIX_GUEST_JNI_FLAGS -I${CMAKE_CURRENT_LIST_DIR}/include
    -I/usr/lib/jvm/java-17-openjdk-amd64/include -I/usr/lib/jvm/java-17-openjdk-amd64/include/linux)
