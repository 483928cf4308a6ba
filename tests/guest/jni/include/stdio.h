/* The JDK's jni.h includes <stdio.h> without using it; guest code gets this empty one. */
#pragma once
