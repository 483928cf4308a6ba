/* The JDK's jni.h includes <stdio.h> but uses nothing of it; guest code built against
   jni.h gets this header instead of the host's. */
#pragma once
